import QtQuick
import TorvCard.Common

// The header bar: title in the middle, back or menu on the left, message and QR on the right.
// Escape is the back control's key wherever the back control shows; a panel or dialog that
// has the keyboard takes Escape for itself first.
Item {
    id: root
    required property var view
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.top: parent.top
    height: Theme.safeTop + Theme.headerHeight
    visible: root.view.visible

    component IconButton: ButtonBase {
        id: button
        property string icon
        width: Theme.touchTarget
        height: Theme.touchTarget
        focusRadius: height / 2
        Rectangle {
            anchors.centerIn: parent
            width: parent.width - Theme.space2
            height: width
            radius: width / 2
            color: button.pressed ? Theme.surfaceHigh : "transparent"
        }
        LineIcon {
            anchors.centerIn: parent
            kind: button.icon
        }
    }

    Shortcut {
        sequences: [StandardKey.Cancel, StandardKey.Back]
        enabled: root.visible && root.view.backVisible
        onActivated: back.activate()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.backgroundRaised
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Theme.hairline
            color: Theme.outline
        }
    }

    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Theme.headerHeight

        Row {
            anchors.left: parent.left
            anchors.leftMargin: Theme.space1
            anchors.verticalCenter: parent.verticalCenter
            IconButton { id: back; objectName: "backButton"; icon: "back"; accessibleName: root.view.backLabel; visible: root.view.backVisible; onClicked: root.view.invoke("back") }
            // The menu is about the current player, so its button is that player's icon.
            ButtonBase {
                id: menu
                objectName: "menuButton"
                width: Theme.touchTarget
                height: Theme.touchTarget
                focusRadius: height / 2
                accessibleName: root.view.menuLabel
                visible: root.view.menuVisible
                onClicked: root.view.invoke("menu")
                Rectangle {
                    id: menuWell
                    anchors.centerIn: parent
                    width: parent.width - Theme.space2
                    height: width
                    radius: width / 2
                    color: menu.pressed ? Theme.surfaceHigh : Theme.avatarWell
                    border.width: Theme.hairline
                    border.color: Theme.outline
                    clip: true
                    Image {
                        objectName: "menuIcon"
                        anchors.fill: parent
                        anchors.margins: Theme.space0
                        source: root.view.menuIcon
                        fillMode: Image.PreserveAspectCrop
                        sourceSize.width: width * 2
                        visible: !root.view.menuIconLoading
                    }
                    Spinner {
                        objectName: "menuIconSpinner"
                        anchors.centerIn: parent
                        width: Theme.spinnerSmall
                        height: Theme.spinnerSmall
                        visible: root.view.menuIconLoading
                        RotationAnimator on rotation {
                            from: 0; to: -360; duration: 2000; loops: Animation.Infinite
                            running: root.view.visible && root.view.menuVisible && root.view.menuIconLoading
                        }
                    }
                }
            }
        }

        Text {
            anchors.centerIn: parent
            // Room for two controls on each side.
            width: parent.width - 2 * (2 * Theme.touchTarget + Theme.space1)
            horizontalAlignment: Text.AlignHCenter
            text: root.view.title
            color: Theme.textPrimary
            font.pixelSize: Theme.fontHeadline
            font.weight: Font.Bold
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Theme.fontBody
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: Theme.space1
            anchors.verticalCenter: parent.verticalCenter
            IconButton { icon: "message"; accessibleName: root.view.messageLabel; visible: root.view.messageVisible; onClicked: root.view.invoke("message") }
            IconButton { icon: "qr"; accessibleName: root.view.qrLabel; visible: root.view.qrVisible; onClicked: root.view.invoke("qr") }
        }
    }
}
