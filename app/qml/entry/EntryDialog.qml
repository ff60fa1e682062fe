import QtQuick
import TorvCard.Common

// Asks before entering or leaving a shop machine; the core's tweens scale the panel.
Item {
    id: root
    required property var view
    anchors.fill: parent
    visible: root.view.visible

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        opacity: Math.min(1.0, root.view.panelScale * 1.6)
        MouseArea {
            anchors.fill: parent
            Accessible.ignored: true
            onClicked: root.view.invoke("close")
        }
    }
    Rectangle {
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.space6
        height: content.implicitHeight + 2 * Theme.space5
        radius: Theme.radiusLarge
        color: Theme.surface
        border.color: Theme.outline
        border.width: Theme.hairline
        scale: root.view.panelScale
        MouseArea { anchors.fill: parent }
        Column {
            id: content
            anchors.centerIn: parent
            width: parent.width - 2 * Theme.space5
            spacing: Theme.space4
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.view.machineName
                color: Theme.textPrimary
                font.pixelSize: Theme.fontTitle
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.view.entryText
                color: Theme.textSecondary
                font.pixelSize: Theme.fontLead
                wrapMode: Text.Wrap
            }
            PrimaryButton {
                width: parent.width
                visible: root.view.entryVisible
                text: root.view.entryLabel
                onClicked: root.view.invoke("entry")
            }
            PrimaryButton {
                width: parent.width
                visible: root.view.deEntryVisible
                text: root.view.deEntryLabel
                onClicked: root.view.invoke("deEntry")
            }
            TextButton {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.view.closeLabel
                onClicked: root.view.invoke("close")
            }
        }
    }
}
