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
        // Keeps taps off the screen below while it works; it does nothing itself.
        MouseArea { anchors.fill: parent }
    }

    Rectangle {
        anchors.centerIn: parent
        width: Theme.busyPanel
        height: Theme.busyPanel
        radius: Theme.radiusLarge
        color: Theme.surface
        border.color: Theme.outline
        border.width: Theme.hairline

        Spinner {
            anchors.centerIn: parent
            width: Theme.spinnerLarge
            height: Theme.spinnerLarge
            color: Theme.cream
            // The core counts its angle counter-clockwise; Qt turns clockwise.
            rotation: -root.view.spinnerAngle
        }
    }
}
