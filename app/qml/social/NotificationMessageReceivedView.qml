import QtQuick
import TorvCard.Common

// A chat line's notice rising from the bottom edge; the core moves anchorY (300 out of sight
// below, -450 in place). A tap opens the conversation.
Item {
    id: root
    required property var view
    anchors.fill: parent
    visible: root.view.visible

    // The core's anchored place (-450) is this far above the bottom edge.
    readonly property real restingLift: Theme.safeBottom + Theme.footerHeight + Theme.space3

    ButtonBase {
        id: notice
        objectName: "chatNotice"
        x: Theme.space4
        width: parent.width - 2 * Theme.space4
        height: Theme.toastHeight
        y: parent.height - root.restingLift - height - (-450 - root.view.anchorY) * (root.restingLift + height) / 750
        text: root.view.nameLine
        accessibleRole: Accessible.AlertMessage
        onClicked: root.view.invoke("open")
        Rectangle {
            anchors.fill: parent
            radius: Theme.radiusMedium
            color: notice.pressed ? Theme.surface : Theme.surfaceHigh
            border.color: Theme.secondary
            border.width: Theme.hairline
        }
        Rectangle {
            id: avatar
            anchors.left: parent.left
            anchors.leftMargin: Theme.space3
            anchors.verticalCenter: parent.verticalCenter
            width: Theme.toastBadge
            height: width
            radius: width / 2
            color: Theme.surface
            Image { anchors.fill: parent; source: root.view.icon; sourceSize.width: width * 2 }
        }
        Text {
            anchors.left: avatar.right
            anchors.leftMargin: Theme.space3
            anchors.right: parent.right
            anchors.rightMargin: Theme.space4
            anchors.verticalCenter: parent.verticalCenter
            text: root.view.nameLine
            color: Theme.textPrimary
            font.pixelSize: Theme.fontBody
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 2
            wrapMode: Text.Wrap
        }
    }
}
