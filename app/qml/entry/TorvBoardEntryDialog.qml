import QtQuick
import TorvCard.Common

// A home board is entered as a guest or as a team.
Item {
    id: root
    required property var view
    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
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
                text: root.view.titleText
                color: Theme.textSecondary
                font.pixelSize: Theme.fontLead
                wrapMode: Text.Wrap
            }
            PrimaryButton {
                width: parent.width
                enabled: !root.view.busy
                text: root.view.guestLabel
                onClicked: root.view.invoke("guest")
            }
            SecondaryButton {
                width: parent.width
                enabled: !root.view.busy
                text: root.view.teamLabel
                onClicked: root.view.invoke("team")
            }
            TextButton {
                anchors.horizontalCenter: parent.horizontalCenter
                enabled: !root.view.busy
                text: root.view.closeLabel
                onClicked: root.view.invoke("close")
            }
        }
    }
}
