import QtQuick
import QtQuick.Window
import TorvCard.Common

// The phone-sized window. The shell draws every published view state into the stage, one
// layer above the other; nothing here knows the screens.
Window {
    id: window
    width: 390
    height: 844
    minimumWidth: 320
    minimumHeight: 568
    visible: true
    color: Theme.background
    title: "TORV CARD"

    Item {
        id: stage
        objectName: "stage"
        anchors.fill: parent
    }
}
