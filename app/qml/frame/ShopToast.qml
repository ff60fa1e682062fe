import QtQuick
import TorvCard.Common

// A shop toast sliding in from above; the core moves panelY (-30 resting, 700 out of sight).
// It rests below the header, so the header's controls stay in reach while it shows.
Item {
    id: root
    required property var view
    anchors.fill: parent
    visible: root.view.visible

    readonly property bool coupon: root.view.kind === "ShopCouponUpdateDialog"
    readonly property color accent: root.coupon ? Theme.brass
                                  : root.view.kind === "ShopNoticeDialog" ? Theme.secondary : Theme.primary
    // Ink on the light brass, white on the board colours.
    readonly property color onAccent: root.coupon ? Theme.background : Theme.textOnPrimary
    // The core's resting position, which the toast's top keeps below the header.
    readonly property real restingPanelY: -30

    Rectangle {
        id: panel
        objectName: "toastPanel"
        x: Theme.space4
        width: parent.width - 2 * Theme.space4
        height: Theme.toastHeight
        // panelY grows upward.
        y: Theme.safeTop + Theme.headerHeight + Theme.space2 - (root.view.panelY - root.restingPanelY)
        radius: Theme.radiusMedium
        color: Theme.surfaceHigh
        border.color: Theme.outline
        border.width: Theme.hairline
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.view.message

        Rectangle {
            id: badge
            anchors.left: parent.left
            anchors.leftMargin: Theme.space3
            anchors.verticalCenter: parent.verticalCenter
            width: Theme.toastBadge
            height: width
            radius: width / 2
            color: root.accent
            Text {
                anchors.centerIn: parent
                text: root.coupon ? "%" : root.view.kind === "ShopNoticeDialog" ? "!" : "\u2713"
                color: root.onAccent
                font.pixelSize: Theme.fontBadge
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
            font.pixelSize: Theme.fontBody
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 2
            wrapMode: Text.Wrap
        }
    }
}
