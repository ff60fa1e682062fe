import QtQuick
import TorvCard.Common

// A shop toast sliding in from above; the core moves panelY (-30 resting, 700 out of sight).
Item {
    id: root
    required property var view
    anchors.fill: parent
    visible: root.view.visible

    readonly property color accent: root.view.kind === "ShopCouponUpdateDialog" ? Theme.brass
                                  : root.view.kind === "ShopNoticeDialog" ? Theme.secondary : Theme.primary

    Rectangle {
        id: panel
        x: Theme.space4
        width: parent.width - 2 * Theme.space4
        height: 68
        // panelY grows upward from the top edge.
        y: Theme.safeTop - 30 - root.view.panelY
        radius: Theme.radiusMedium
        color: Theme.surfaceHigh
        border.color: Theme.outline
        border.width: 1

        Rectangle {
            id: badge
            anchors.left: parent.left
            anchors.leftMargin: Theme.space3
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            radius: 20
            color: root.accent
            Text {
                anchors.centerIn: parent
                text: root.view.kind === "ShopCouponUpdateDialog" ? "%" : root.view.kind === "ShopNoticeDialog" ? "!" : "\u2713"
                color: Theme.textOnPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.weight: Font.Bold
            }
        }
        Text {
            anchors.left: badge.right
            anchors.leftMargin: Theme.space3
            anchors.right: parent.right
            anchors.rightMargin: Theme.space4
            anchors.verticalCenter: parent.verticalCenter
            text: root.view.message
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontBody
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 2
            wrapMode: Text.Wrap
        }
    }
}
