import QtQuick
import TorvCard.Common

// Accept or decline one friend request; the core scales the panel.
Item {
    id: root
    required property var view
    anchors.fill: parent
    visible: root.view.visible

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        opacity: Math.min(1.0, root.view.panelScale * 1.6)
        MouseArea { anchors.fill: parent; Accessible.ignored: true; onClicked: root.view.invoke("close") }
    }
    Rectangle {
        objectName: "acceptPanel"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.space6
        height: content.implicitHeight + 2 * Theme.space5
        radius: Theme.radiusLarge
        color: Theme.surface
        border.color: Theme.outline
        border.width: Theme.hairline
        scale: root.view.panelScale
        MouseArea { anchors.fill: parent; Accessible.ignored: true }
        Column {
            id: content
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Theme.space5
            spacing: Theme.space3
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Theme.avatarSize + Theme.space5
                height: width
                radius: width / 2
                color: Theme.surfaceHigh
                Image { anchors.fill: parent; anchors.margins: Theme.space0; source: root.view.icon; sourceSize.width: width * 2 }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Theme.space2
                Image { width: Theme.flagSize; height: width; source: root.view.flag; sourceSize.width: width * 2 }
                Text { text: root.view.name; color: Theme.textPrimary; font.pixelSize: Theme.fontHeadline; font.weight: Font.Bold }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.view.torvId
                color: Theme.textMuted
                font.pixelSize: Theme.fontCaption
            }
            Rectangle {
                width: parent.width
                height: Theme.rankBadgeHeight
                radius: Theme.radiusMedium
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: root.view.rankStart }
                    GradientStop { position: 1.0; color: root.view.rankEnd }
                }
                Row {
                    anchors.centerIn: parent
                    spacing: Theme.space4
                    Text { text: root.view.rank; color: Theme.textOnImage; font.pixelSize: Theme.fontTitle; font.weight: Font.Black }
                    Text { text: root.view.rating; color: Theme.textOnImage; font.pixelSize: Theme.fontTitle }
                }
            }
            PrimaryButton {
                objectName: "acceptRequest"
                width: parent.width
                enabled: !root.view.busy
                text: root.view.acceptText
                onClicked: root.view.invoke("accept")
            }
            SecondaryButton {
                objectName: "rejectRequest"
                width: parent.width
                enabled: !root.view.busy
                text: root.view.rejectText
                onClicked: root.view.invoke("reject")
            }
            TextButton {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.view.closeText
                onClicked: root.view.invoke("close")
            }
        }
    }
}
