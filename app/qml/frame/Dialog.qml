import QtQuick
import TorvCard.Common

// The queued message dialog as the core has it now: the dimming layer, and the panel the
// core's tweens scale between 0 and 1.
Item {
    id: root
    required property var view
    anchors.fill: parent
    visible: root.view.visible

    Rectangle {
        id: dim
        anchors.fill: parent
        color: Theme.scrim
        visible: root.view.backgroundVisible
        opacity: Math.min(1.0, root.view.panelScale * 1.6)
        MouseArea {
            anchors.fill: parent
            onClicked: if (root.view.closeOnBackground) root.view.invoke("background")
        }
    }

    Rectangle {
        id: panel
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.space6
        height: content.implicitHeight + 2 * Theme.space5
        radius: Theme.radiusLarge
        color: Theme.surface
        border.color: Theme.outline
        border.width: 1
        scale: root.view.panelScale
        visible: scale > 0.001
        antialiasing: true

        // Taps on the panel are the panel's, never the dimming layer's.
        MouseArea { anchors.fill: parent }

        Rectangle {
            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.topMargin: -1
            width: 56
            height: 4
            radius: 2
            color: Theme.primary
        }

        Column {
            id: content
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Theme.space5
            spacing: Theme.space5

            Text {
                width: parent.width
                text: root.view.message
                color: Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontBody + 1
                lineHeight: 1.25
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Theme.space3
                visible: root.view.positiveVisible || root.view.negativeVisible
                readonly property int buttons: (root.view.positiveVisible ? 1 : 0) + (root.view.negativeVisible ? 1 : 0)
                readonly property real buttonWidth: buttons > 1 ? (content.width - spacing) / 2 : content.width

                SecondaryButton {
                    visible: root.view.negativeVisible
                    width: parent.buttonWidth
                    height: 48
                    text: root.view.negativeText
                    onClicked: root.view.invoke("negative")
                }
                PrimaryButton {
                    visible: root.view.positiveVisible
                    width: parent.buttonWidth
                    height: 48
                    text: root.view.positiveText
                    onClicked: root.view.invoke("positive")
                }
            }
        }
    }
}
