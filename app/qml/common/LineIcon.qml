import QtQuick

// Header icons drawn from bars, so they look the same in every font: "back", "menu",
// "message" and "qr". The drawing scales with the icon; its parts are fractions of its size.
Item {
    id: root
    property string kind: "back"
    property color color: Theme.textPrimary
    readonly property real stroke: Theme.iconStroke
    readonly property real s: Math.min(width, height)
    implicitWidth: Theme.iconSize
    implicitHeight: Theme.iconSize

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
        Bar { x: root.s * 0.27; y: root.s * 0.5 - root.stroke / 2; width: root.s * 0.45; height: root.stroke; rotation: -45; transformOrigin: Item.Left }
        Bar { x: root.s * 0.27; y: root.s * 0.5 - root.stroke / 2; width: root.s * 0.45; height: root.stroke; rotation: 45; transformOrigin: Item.Left }
    }
    // menu: three bars.
    Column {
        anchors.centerIn: parent
        visible: root.kind === "menu"
        spacing: root.s * 0.18
        Repeater {
            model: 3
            Bar { width: root.s * 0.82; height: root.stroke }
        }
    }
    // message: an envelope.
    Item {
        anchors.centerIn: parent
        width: root.s * 0.91
        height: root.s * 0.68
        visible: root.kind === "message"
        Rectangle { anchors.fill: parent; color: "transparent"; border.color: root.color; border.width: root.stroke; radius: Theme.radiusTiny }
        Bar { x: root.s * 0.045; y: root.s * 0.09; width: root.s * 0.5; height: root.stroke; rotation: 36; transformOrigin: Item.Left }
        Bar { x: root.s * 0.86; y: root.s * 0.09; width: root.s * 0.5; height: root.stroke; rotation: 144; transformOrigin: Item.Left }
    }
    // qr: three finder squares and a dot.
    Item {
        anchors.centerIn: parent
        width: root.s * 0.82
        height: width
        visible: root.kind === "qr"
        Repeater {
            model: [Qt.point(0, 0), Qt.point(0.61, 0), Qt.point(0, 0.61)]
            Rectangle {
                required property point modelData
                x: modelData.x * parent.width
                y: modelData.y * parent.height
                width: parent.width * 0.39
                height: width
                color: "transparent"
                border.color: root.color
                border.width: root.stroke
            }
        }
        Rectangle { x: parent.width * 0.67; y: parent.height * 0.67; width: parent.width * 0.28; height: width; color: root.color }
    }
}
