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
    height: 60 + Theme.safeBottom

    component Tab: Item {
        id: tab
        property string label
        property int menu
        readonly property bool active: root.view.activeMenu === tab.menu
        height: 60
        Accessible.role: Accessible.PageTab
        Accessible.name: tab.label
        Accessible.selected: tab.active
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            width: 28
            height: 3
            radius: 1.5
            color: Theme.primary
            visible: tab.active
        }
        Text {
            anchors.centerIn: parent
            width: parent.width - Theme.space2
            horizontalAlignment: Text.AlignHCenter
            text: tab.label
            color: tab.active ? Theme.textPrimary : Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontCaption + 1
            font.weight: tab.active ? Font.Bold : Font.Normal
            elide: Text.ElideRight
            Behavior on color { ColorAnimation { duration: 200 } }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.view.invoke("select", [tab.menu])
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.backgroundRaised
        Rectangle { anchors.left: parent.left; anchors.right: parent.right; height: 1; color: Theme.outline }
    }

    Row {
        id: tabs
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        readonly property int count: 1 + (root.view.playDataVisible ? 1 : 0) + (root.view.machineEntryVisible ? 1 : 0) + (root.view.couponVisible ? 1 : 0)
        Tab { width: tabs.width / tabs.count; label: root.view.dashboardText; menu: 0 }
        Tab { width: tabs.width / tabs.count; visible: root.view.playDataVisible; label: root.view.playDataText; menu: 1 }
        Tab { width: tabs.width / tabs.count; visible: root.view.machineEntryVisible; label: root.view.machineEntryText; menu: 2 }
        Tab { objectName: "couponTab"; width: tabs.width / tabs.count; visible: root.view.couponVisible; label: root.view.couponText; menu: 4 }
    }
}
