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
        anchors.verticalCenterOffset: -Theme.space4
        width: parent.width - 2 * Theme.screenMargin
        spacing: Theme.space5

        Item {
            id: mark
            anchors.horizontalCenter: parent.horizontalCenter
            width: Theme.markMedium
            height: Theme.markMedium
            DartboardMark {
                anchors.fill: parent
                opacity: 0.9
            }
            // A dart just landed in the treble, tip in the board, flights to the lower left;
            // its parts are fractions of the dart.
            Item {
                id: dart
                x: mark.width / 2 - width
                y: mark.height / 2 - height / 2
                width: mark.width * 0.69
                height: mark.height * 0.093
                rotation: -34
                transformOrigin: Item.Right
                Rectangle { x: 0; y: 0; width: dart.width * 0.173; height: dart.height; radius: height * 0.21; color: Theme.primary }
                Rectangle { x: dart.width * 0.154; y: dart.height * 0.357; width: dart.width * 0.212; height: dart.height * 0.286; radius: height / 2; color: Theme.brass }
                Rectangle { x: dart.width * 0.365; y: dart.height * 0.214; width: dart.width * 0.423; height: dart.height * 0.571; radius: height / 2; color: Theme.cream }
                Rectangle { x: dart.width * 0.788; y: dart.height * 0.429; width: dart.width * 0.212; height: dart.height * 0.143; color: Theme.textSecondary }
            }
        }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.view.title
            color: Theme.textPrimary
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.view.message
            color: Theme.textSecondary
            font.pixelSize: Theme.fontBody
            lineHeight: 1.3
            wrapMode: Text.Wrap
        }
        SecondaryButton {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Theme.buttonNarrowWidth
            visible: root.view.backVisible
            text: root.view.backText
            onClicked: root.view.invoke("back")
        }
    }
}
