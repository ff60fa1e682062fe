import QtQuick
import TorvCard.Common

// A screen that a later version brings: under the header, a dart on its way and a short note.
Item {
    id: root
    required property var view
    anchors.fill: parent

    ScreenBackground {}

    Column {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -20
        width: parent.width - 2 * Theme.screenMargin
        spacing: Theme.space5

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 150
            height: 150
            DartboardMark {
                anchors.fill: parent
                opacity: 0.9
            }
            // A dart just landed in the treble, tip in the board, flights to the lower left.
            Item {
                x: 75 - width
                y: 75 - height / 2
                width: 104
                height: 14
                rotation: -34
                transformOrigin: Item.Right
                Rectangle { x: 0; y: 0; width: 18; height: 14; radius: 3; color: Theme.primary }
                Rectangle { x: 16; y: 5; width: 22; height: 4; radius: 2; color: Theme.brass }
                Rectangle { x: 38; y: 3; width: 44; height: 8; radius: 4; color: Theme.cream }
                Rectangle { x: 82; y: 6; width: 22; height: 2; color: Theme.textSecondary }
            }
        }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.view.title
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.view.message
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontBody
            lineHeight: 1.3
            wrapMode: Text.Wrap
        }
        SecondaryButton {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 200
            visible: root.view.backVisible
            text: root.view.backText
            Accessible.role: Accessible.Button
            Accessible.name: root.view.backText
            onClicked: root.view.invoke("back")
        }
    }
}
