import QtQuick

// A ring of twelve dots with a bright head; the caller turns it (rotation).
Item {
    id: root
    property color color: Theme.cream
    implicitWidth: Theme.spinnerLarge
    implicitHeight: Theme.spinnerLarge

    Repeater {
        model: 12
        Rectangle {
            required property int index
            readonly property real angle: index * 30 * Math.PI / 180
            width: root.width * 0.14
            height: width
            radius: width / 2
            color: root.color
            opacity: 0.15 + 0.85 * (index / 11)
            x: root.width / 2 + Math.cos(angle) * root.width * 0.4 - width / 2
            y: root.height / 2 + Math.sin(angle) * root.height * 0.4 - height / 2
            antialiasing: true
        }
    }
}
