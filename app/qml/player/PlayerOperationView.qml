import QtQuick
import TorvCard.Common

// The player editor over the current screen: the card as it is being edited, the id (new
// players) and name fields, the icon and card-photo buttons, the card colours and built-in
// backgrounds, delete and save. While a draft waits, a save area slides up from the bottom
// edge; while the saves run, a spinner covers the editor.
Rectangle {
    id: root
    required property var view
    anchors.fill: parent
    color: Theme.background

    // A tap outside the fields ends their editing, so what was typed is sent.
    MouseArea { anchors.fill: parent; Accessible.ignored: true; onClicked: root.forceActiveFocus() }

    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: Theme.safeTop
        height: Theme.headerHeight
        TextButton {
            anchors.left: parent.left
            anchors.leftMargin: Theme.space2
            anchors.verticalCenter: parent.verticalCenter
            visible: root.view.backVisible
            text: "\u2039"
            accessibleName: "back"
            color: Theme.textPrimary
            onClicked: { root.forceActiveFocus(); root.view.invoke("back") }
        }
        Text {
            anchors.centerIn: parent
            text: root.view.title
            color: Theme.textPrimary
            font.pixelSize: Theme.fontHeadline
            font.weight: Font.Bold
        }
    }

    Flickable {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: form.height + Theme.space7 + saveArea.height * root.view.saveAreaShown
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: form
            x: Theme.screenMargin
            width: parent.width - 2 * Theme.screenMargin
            spacing: Theme.space4

            PlayerCard { width: parent.width; view: root.view }

            Row {
                width: parent.width
                spacing: Theme.space3
                SecondaryButton {
                    width: (parent.width - parent.spacing) / 2
                    text: root.view.iconText
                    onClicked: root.view.invoke("pickIcon")
                }
                SecondaryButton {
                    width: (parent.width - parent.spacing) / 2
                    text: root.view.cardPhotoText
                    onClicked: root.view.invoke("pickCard")
                }
            }

            PlayerField {
                width: parent.width
                visible: root.view.torvIdVisible
                label: root.view.torvIdLabel
                note: root.view.torvIdNote
                text: root.view.torvId
                onFinished: (text) => root.view.invoke("editTorvId", [text])
            }
            PlayerField {
                width: parent.width
                label: root.view.nameLabel
                text: root.view.name
                onFinished: (text) => root.view.invoke("editName", [text])
            }

            Text { text: root.view.colorLabel; color: Theme.textSecondary; font.pixelSize: Theme.fontSmall; font.weight: Font.DemiBold }
            Flow {
                width: parent.width
                spacing: Theme.space1
                Repeater {
                    model: root.view.colors
                    ButtonBase {
                        required property real colorIndex
                        required property color color
                        required property bool selected
                        width: Theme.touchMin
                        height: Theme.touchMin
                        accessibleName: "colour " + (colorIndex + 1)
                        accessibleRole: Accessible.RadioButton
                        onClicked: root.view.invoke("color", [colorIndex])
                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: Theme.space1
                            radius: width / 2
                            color: parent.color
                            border.width: parent.selected ? Theme.strokeSelected : Theme.hairline
                            border.color: parent.selected ? Theme.brass : Theme.outline
                        }
                    }
                }
            }

            Text { text: root.view.backgroundLabel; color: Theme.textSecondary; font.pixelSize: Theme.fontSmall; font.weight: Font.DemiBold }
            Grid {
                id: backgrounds
                width: parent.width
                columns: 4
                spacing: Theme.space2
                Repeater {
                    model: root.view.backgrounds
                    ButtonBase {
                        required property real backgroundIndex
                        required property string image
                        required property bool selected
                        width: (backgrounds.width - 3 * backgrounds.spacing) / 4
                        height: Math.max(Theme.touchMin, width * 0.63)
                        accessibleName: "background " + backgroundIndex
                        accessibleRole: Accessible.RadioButton
                        onClicked: root.view.invoke("background", [backgroundIndex])
                        Image {
                            anchors.fill: parent
                            source: parent.image
                            fillMode: Image.PreserveAspectCrop
                            sourceSize.width: width * 2
                            asynchronous: true
                        }
                        Rectangle {
                            anchors.fill: parent
                            color: "transparent"
                            radius: Theme.radiusTiny
                            border.width: parent.selected ? Theme.strokeSelected : 0
                            border.color: Theme.brass
                        }
                    }
                }
            }

            TextButton {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.view.deleteVisible
                text: root.view.deleteText
                color: Theme.primary
                onClicked: root.view.invoke("delete")
            }
            PrimaryButton {
                width: parent.width
                text: root.view.saveText
                enabled: !root.view.busy
                onClicked: { root.forceActiveFocus(); root.view.invoke("save") }
            }
        }
    }

    // The save area; its slide is the core's, this only places it.
    Rectangle {
        id: saveArea
        anchors.left: parent.left
        anchors.right: parent.right
        height: Theme.touchTarget + 2 * Theme.space3 + Theme.safeBottom
        y: parent.height - height * root.view.saveAreaShown
        visible: root.view.saveAreaVisible && root.view.saveAreaShown > 0
        color: Theme.backgroundRaised
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: Theme.hairline
            color: Theme.outline
        }
        MouseArea { anchors.fill: parent; Accessible.ignored: true }
        PrimaryButton {
            objectName: "saveAreaButton"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: Theme.screenMargin
            anchors.rightMargin: Theme.screenMargin
            anchors.topMargin: Theme.space3
            text: root.view.saveAreaText
            enabled: !root.view.busy
            onClicked: { root.forceActiveFocus(); root.view.invoke("saveAreaSave") }
        }
    }

    // The saves are under way.
    Rectangle {
        anchors.fill: parent
        visible: root.view.busy
        color: Theme.scrimLight
        MouseArea { anchors.fill: parent; Accessible.ignored: true }
        Spinner {
            anchors.centerIn: parent
            RotationAnimator on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite; running: root.view.busy }
        }
    }
}
