import QtQuick
import TorvCard.Common
import TorvCard.Player

// The user menu, sliding in from the left over a darkened screen: the players to switch
// between, the current card, the menu lines; the account and help panels slide over it.
Item {
    id: root
    required property var view
    anchors.fill: parent

    readonly property real panelWidth: Math.min(width - Theme.menuPeek, Theme.menuMaxWidth)

    // Escape closes what is on top: a panel, then the menu.
    Shortcut {
        sequences: [StandardKey.Cancel, StandardKey.Back]
        enabled: root.view.switchSlide > 0.5
        onActivated: {
            if (root.view.accountSlide > 0.5) root.view.invoke("closeAccount")
            else if (root.view.helpSlide > 0.5) root.view.invoke("closeHelp")
            else root.view.invoke("close")
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.scrimBase
        opacity: root.view.backgroundAlpha
        ButtonBase {
            anchors.fill: parent
            accessibleName: root.view.closeText
            // The dark screen beside the menu is no place for a focus ring.
            activeFocusOnTab: false
            onClicked: root.view.invoke("close")
        }
    }

    // The player list, the card and the menu lines.
    Rectangle {
        id: mainPanel
        width: root.panelWidth
        height: parent.height
        x: -width + root.view.switchSlide * width
        color: Theme.backgroundRaised
        MouseArea { anchors.fill: parent }

        Flickable {
            anchors.fill: parent
            anchors.topMargin: Theme.safeTop + Theme.space3
            contentHeight: mainColumn.implicitHeight + Theme.space6
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Column {
                id: mainColumn
                x: Theme.space4
                width: mainPanel.width - 2 * Theme.space4
                spacing: Theme.space4

                Text {
                    width: parent.width
                    text: root.view.playersLabel
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontSmall
                    font.weight: Font.DemiBold
                }

                Item {
                    width: parent.width
                    height: Theme.playerSlotHeight
                    Row {
                        id: icons
                        spacing: Theme.space2
                        Repeater {
                            model: root.view.players
                            delegate: ButtonBase {
                                id: slot
                                required property int playerId
                                required property string name
                                required property string icon
                                required property bool current
                                required property bool iconLoading
                                // The player being switched to: his icon already, loading.
                                readonly property bool loading: root.view.switching && root.view.switchingTo === slot.playerId
                                objectName: "playerSlot" + slot.playerId
                                width: Theme.avatarSize
                                height: Theme.playerSlotHeight
                                text: slot.name
                                enabled: root.view.iconsEnabled
                                Accessible.checkable: true
                                Accessible.checked: slot.current
                                onClicked: root.view.invoke("switchPlayer", [slot.playerId])
                                Rectangle {
                                    id: avatar
                                    width: Theme.avatarSize
                                    height: width
                                    radius: width / 2
                                    color: Theme.surface
                                    border.width: slot.current ? Theme.strokeSelected : Theme.hairline
                                    border.color: slot.current ? Theme.brass : Theme.outline
                                    Image {
                                        anchors.fill: parent
                                        anchors.margins: Theme.space1
                                        source: slot.icon
                                        sourceSize.width: width * 2
                                        smooth: true
                                        opacity: slot.loading ? 0.5 : 1.0
                                    }
                                    Spinner {
                                        objectName: "switchSpinner"
                                        anchors.centerIn: parent
                                        width: parent.width - Theme.space3
                                        height: width
                                        visible: slot.loading
                                        rotation: root.view.spinnerAngle
                                    }
                                    // The icon on its way: a spinner turning by itself.
                                    Spinner {
                                        anchors.centerIn: parent
                                        width: parent.width - Theme.space3
                                        height: width
                                        visible: slot.iconLoading && !slot.loading
                                        RotationAnimator on rotation {
                                            from: 0; to: -360; duration: 2000; loops: Animation.Infinite
                                            running: slot.iconLoading && !slot.loading
                                        }
                                    }
                                }
                                Text {
                                    anchors.top: avatar.bottom
                                    anchors.topMargin: Theme.space1
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    text: slot.name
                                    color: slot.current ? Theme.brass : Theme.textSecondary
                                    font.pixelSize: Theme.fontCaption
                                    elide: Text.ElideRight
                                }
                            }
                        }
                        ButtonBase {
                            width: Theme.avatarSize
                            height: Theme.playerSlotHeight
                            visible: root.view.addPlayerVisible
                            accessibleName: root.view.addPlayerText
                            onClicked: root.view.invoke("addPlayer")
                            Rectangle {
                                width: Theme.avatarSize
                                height: width
                                radius: width / 2
                                color: "transparent"
                                border.width: Theme.strokeOutline
                                border.color: Theme.cream
                                Rectangle { anchors.centerIn: parent; width: Theme.iconSize; height: Theme.iconStroke; radius: height / 2; color: Theme.cream }
                                Rectangle { anchors.centerIn: parent; width: Theme.iconStroke; height: Theme.iconSize; radius: width / 2; color: Theme.cream }
                            }
                        }
                    }
                }

                // The current player's card.
                PlayerCard { width: parent.width; view: root.view }

                Text {
                    width: parent.width
                    visible: root.view.isGuest
                    text: root.view.guestNote
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontSmall
                    lineHeight: 1.3
                    wrapMode: Text.Wrap
                }
                PrimaryButton {
                    width: parent.width
                    visible: root.view.isGuest
                    text: root.view.createAccountText
                    onClicked: root.view.invoke("createAccount")
                }

                Column {
                    width: parent.width
                    MenuRow { width: parent.width; visible: root.view.editPlayerVisible; text: root.view.editPlayerText; onClicked: root.view.invoke("editPlayer") }
                    MenuRow { objectName: "accountRow"; width: parent.width; text: root.view.accountText; onClicked: root.view.invoke("account") }
                    MenuRow { width: parent.width; visible: root.view.qrVisible; text: root.view.qrText; onClicked: root.view.invoke("qr") }
                    MenuRow { width: parent.width; text: root.view.helpText; onClicked: root.view.invoke("help") }
                    MenuRow { width: parent.width; text: root.view.contactText; onClicked: root.view.invoke("contact") }
                    MenuRow { width: parent.width; text: root.view.privacyPolicyText; onClicked: root.view.invoke("privacyPolicy") }
                    MenuRow {
                        objectName: "signOutRow"
                        width: parent.width
                        text: root.view.signOutText
                        color: Theme.primary
                        onClicked: root.view.invoke("signOut")
                    }
                }
            }
        }
    }

    // The account panel.
    Rectangle {
        id: accountPanel
        width: root.panelWidth
        height: parent.height
        x: -width + root.view.accountSlide * width
        visible: root.view.accountSlide > 0.001
        color: Theme.surface
        MouseArea { anchors.fill: parent }

        Column {
            x: Theme.space4
            y: Theme.safeTop + Theme.space4
            width: parent.width - 2 * Theme.space4
            spacing: Theme.space4

            Text {
                width: parent.width
                text: root.view.accountText
                color: Theme.textPrimary
                font.pixelSize: Theme.fontTitle
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                visible: root.view.isGuest
                text: root.view.guestNote
                color: Theme.textSecondary
                font.pixelSize: Theme.fontBody
                wrapMode: Text.Wrap
            }
            InfoLine { width: parent.width; visible: !root.view.isGuest; label: root.view.userIdLabel; value: root.view.userId }
            InfoLine { width: parent.width; visible: !root.view.isGuest; label: root.view.mailLabel; value: root.view.mailAddress }
            InfoLine { width: parent.width; visible: !root.view.isGuest; label: root.view.passwordLabel; value: root.view.passwordStars }
            InfoLine { width: parent.width; label: root.view.usageLabel; value: root.view.usageStartDate }
            InfoLine { width: parent.width; label: root.view.versionLabel; value: root.view.appVersion }
            Column {
                width: parent.width
                MenuRow { width: parent.width; visible: !root.view.isGuest; text: root.view.editMailText; onClicked: root.view.invoke("editMailAddress") }
                MenuRow { width: parent.width; visible: !root.view.isGuest; text: root.view.editPasswordText; onClicked: root.view.invoke("editPassword") }
                MenuRow { width: parent.width; visible: root.view.isGuest; text: root.view.createAccountText; onClicked: root.view.invoke("createAccount") }
                MenuRow { width: parent.width; text: root.view.closeText; color: Theme.textSecondary; onClicked: root.view.invoke("closeAccount") }
            }
        }
    }

    // The help panel.
    Rectangle {
        width: root.panelWidth
        height: parent.height
        x: -width + root.view.helpSlide * width
        visible: root.view.helpSlide > 0.001
        color: Theme.surface
        MouseArea { anchors.fill: parent }

        Column {
            x: Theme.space4
            y: Theme.safeTop + Theme.space4
            width: parent.width - 2 * Theme.space4
            spacing: Theme.space4
            Text {
                width: parent.width
                text: root.view.helpText
                color: Theme.textPrimary
                font.pixelSize: Theme.fontTitle
                font.weight: Font.Bold
            }
            Text {
                width: parent.width
                text: root.view.helpBody
                color: Theme.textSecondary
                font.pixelSize: Theme.fontBody
                lineHeight: 1.4
                wrapMode: Text.Wrap
            }
            MenuRow { width: parent.width; text: root.view.closeText; color: Theme.textSecondary; onClicked: root.view.invoke("closeHelp") }
        }
    }
}
