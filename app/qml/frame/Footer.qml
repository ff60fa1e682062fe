import QtQuick
import TorvCard.Common

// The tab bar at the bottom of the signed-in screens; the coupon tab joins once the account
// has checked in to a shop.
Item {
    id: root
    required property var view
    // The host may take the item out of the window before deleting it.
    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    height: Theme.footerHeight + Theme.safeBottom

    component Tab: ButtonBase {
        id: tab
        property int menu
        readonly property bool active: root.view.activeMenu === tab.menu
        height: Theme.footerHeight
        accessibleRole: Accessible.PageTab
        Accessible.selected: tab.active
        onClicked: root.view.invoke("select", [tab.menu])
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            width: Theme.indicatorWidth
            height: Theme.indicatorHeight
            radius: height / 2
            color: Theme.primary
            visible: tab.active
        }
        Text {
            anchors.centerIn: parent
            width: parent.width - Theme.space2
            horizontalAlignment: Text.AlignHCenter
            text: tab.text
            color: tab.active ? Theme.textPrimary : Theme.textSecondary
            font.pixelSize: Theme.fontSmall
            font.weight: tab.active ? Font.Bold : Font.Normal
            elide: Text.ElideRight
            Behavior on color { ColorAnimation { duration: 200 } }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.backgroundRaised
        Rectangle { anchors.left: parent.left; anchors.right: parent.right; height: Theme.hairline; color: Theme.outline }
    }

    Row {
        id: tabs
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        readonly property int count: 1 + (root.view.playDataShown ? 1 : 0) + (root.view.machineEntryShown ? 1 : 0) + (root.view.couponShown ? 1 : 0)
        Tab { width: tabs.width / tabs.count; text: root.view.dashboardText; menu: 0 }
        Tab { width: tabs.width / tabs.count; visible: root.view.playDataShown; text: root.view.playDataText; menu: 1 }
        Tab { width: tabs.width / tabs.count; visible: root.view.machineEntryShown; text: root.view.machineEntryText; menu: 2 }
        Tab { objectName: "couponTab"; width: tabs.width / tabs.count; visible: root.view.couponShown; text: root.view.couponText; menu: 4 }
    }
}
