import QtQuick

// Header icons drawn from bars, so they look the same in every font: "back", "menu",
// "message" and "qr".
Item {
    id: root
    property string kind: "back"
    property color color: Theme.textPrimary
    readonly property real stroke: 2.2
    implicitWidth: 22
    implicitHeight: 22

    component Bar: Rectangle {
        color: root.color
        radius: height / 2
        antialiasing: true
    }

    // back: a chevron pointing left.
    Item {
        anchors.fill: parent
        visible: root.kind === "back"
        // Both strokes start at the chevron's point, left of the middle.
        Bar { x: 6; y: 11 - root.stroke / 2; width: 10; height: root.stroke; rotation: -45; transformOrigin: Item.Left }
        Bar { x: 6; y: 11 - root.stroke / 2; width: 10; height: root.stroke; rotation: 45; transformOrigin: Item.Left }
    }
    // menu: three bars.
    Column {
        anchors.centerIn: parent
        visible: root.kind === "menu"
        spacing: 4
        Repeater {
            model: 3
            Bar { width: 18; height: root.stroke }
        }
    }
    // message: an envelope.
    Item {
        anchors.centerIn: parent
        width: 20
        height: 15
        visible: root.kind === "message"
        Rectangle { anchors.fill: parent; color: "transparent"; border.color: root.color; border.width: root.stroke; radius: 2 }
        Bar { x: 1; y: 2; width: 11; height: root.stroke; rotation: 36; transformOrigin: Item.Left }
        Bar { x: 19; y: 2; width: 11; height: root.stroke; rotation: 144; transformOrigin: Item.Left }
    }
    // qr: three finder squares and a dot.
    Item {
        anchors.centerIn: parent
        width: 18
        height: 18
        visible: root.kind === "qr"
        Repeater {
            model: [Qt.point(0, 0), Qt.point(11, 0), Qt.point(0, 11)]
            Rectangle {
                required property point modelData
                x: modelData.x
                y: modelData.y
                width: 7
                height: 7
                color: "transparent"
                border.color: root.color
                border.width: root.stroke
            }
        }
        Rectangle { x: 12; y: 12; width: 5; height: 5; color: root.color }
    }
}
