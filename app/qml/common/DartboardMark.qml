import QtQuick

// A dartboard drawn in rings: the double and treble bands in board red and green over a dark
// board, a brass wire, and the bull. Used as the screens' backdrop and behind the logo.
Item {
    id: root
    property real ringOpacity: 1.0
    implicitWidth: Theme.markLarge
    implicitHeight: Theme.markLarge

    readonly property real r: Math.min(width, height) / 2

    component Ring: Rectangle {
        property real fraction: 1.0
        anchors.centerIn: parent
        width: root.r * 2 * fraction
        height: width
        radius: width / 2
        antialiasing: true
    }

    Ring { fraction: 1.0; color: Theme.boardRim; border.color: Theme.outline; border.width: Theme.strokeStrong }
    Ring { fraction: 0.92; color: Theme.primary; opacity: 0.85 * root.ringOpacity }
    Ring { fraction: 0.86; color: Theme.boardBandOuter }
    Ring { fraction: 0.62; color: Theme.secondary; opacity: 0.85 * root.ringOpacity }
    Ring { fraction: 0.56; color: Theme.boardBandInner }
    Ring { fraction: 0.56; color: "transparent"; border.color: Theme.brass; border.width: Theme.hairline; opacity: 0.35 }
    Ring { fraction: 0.16; color: Theme.secondary }
    Ring { fraction: 0.07; color: Theme.primary }
}
