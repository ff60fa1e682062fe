import QtQuick
import TorvCard.Common

// The busy indicator: a light veil that keeps taps off the screen, and the spinner the core
// turns.
Item {
    id: root
    required property var view
    anchors.fill: parent
    visible: root.view.visible

    Rectangle {
        anchors.fill: parent
        color: Theme.scrimLight
        MouseArea { anchors.fill: parent }
    }

    Rectangle {
        anchors.centerIn: parent
        width: 96
        height: 96
        radius: Theme.radiusLarge
        color: Theme.surface
        border.color: Theme.outline
        border.width: 1

        Spinner {
            anchors.centerIn: parent
            width: 52
            height: 52
            color: Theme.cream
            // The core counts its angle counter-clockwise; Qt turns clockwise.
            rotation: -root.view.spinnerAngle
        }
    }
}
