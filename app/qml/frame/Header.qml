import QtQuick
import TorvCard.Common

// The header bar: title in the middle, back or menu on the left, message and QR on the right.
Item {
    id: root
    required property var view
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.top: parent.top
    height: Theme.safeTop + Theme.headerHeight
    visible: root.view.visible

    component IconButton: Item {
        id: button
        property string icon
        property string label
        signal clicked()
        Accessible.role: Accessible.Button
        Accessible.name: button.label
        width: 48
        height: 48
        Rectangle {
            anchors.centerIn: parent
            width: 40
            height: 40
            radius: 20
            color: tap.pressed ? Theme.surfaceHigh : "transparent"
        }
        LineIcon {
            anchors.centerIn: parent
            kind: button.icon
        }
        MouseArea {
            id: tap
            anchors.fill: parent
            onClicked: button.clicked()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.backgroundRaised
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: Theme.outline
        }
    }

    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Theme.headerHeight

        Row {
            anchors.left: parent.left
            anchors.leftMargin: Theme.space1
            anchors.verticalCenter: parent.verticalCenter
            IconButton { icon: "back"; label: root.view.backLabel; visible: root.view.backVisible; onClicked: root.view.invoke("back") }
            IconButton { objectName: "menuButton"; icon: "menu"; label: root.view.menuLabel; visible: root.view.menuVisible; onClicked: root.view.invoke("menu") }
        }

        Text {
            anchors.centerIn: parent
            width: parent.width - 2 * 104
            horizontalAlignment: Text.AlignHCenter
            text: root.view.title
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontHeadline
            font.weight: Font.Bold
            elide: Text.ElideRight
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: Theme.space1
            anchors.verticalCenter: parent.verticalCenter
            IconButton { icon: "message"; label: root.view.messageLabel; visible: root.view.messageVisible; onClicked: root.view.invoke("message") }
            IconButton { icon: "qr"; label: root.view.qrLabel; visible: root.view.qrVisible; onClicked: root.view.invoke("qr") }
        }
    }
}
