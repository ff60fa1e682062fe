import QtQuick
import QtQuick.Window
import TorvCard.Common

// The phone-sized window. The shell draws every published view state into the stage, one
// layer above the other; nothing here knows the screens.
Window {
    id: window
    width: Theme.windowWidth
    height: Theme.windowHeight
    minimumWidth: Theme.windowMinWidth
    minimumHeight: Theme.windowMinHeight
    visible: true
    color: Theme.background
    title: "TORV CARD"

    Item {
        id: stage
        objectName: "stage"
        anchors.fill: parent
    }
}
