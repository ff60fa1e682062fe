import QtQuick

// A second choice beside the main one: an outlined pill.
ButtonBase {
    id: root
    implicitWidth: Theme.buttonWidth
    implicitHeight: Theme.buttonHeight
    focusRadius: height / 2
    opacity: enabled ? 1.0 : 0.45

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.pressed ? Theme.surfaceHigh : "transparent"
        border.width: Theme.strokeOutline
        border.color: Theme.cream
        scale: root.pressed ? 0.98 : 1.0
        Behavior on scale { NumberAnimation { duration: 80 } }
    }
    Text {
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.space5
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: root.text
        color: Theme.cream
        font.pixelSize: Theme.fontLabel
        font.weight: Font.DemiBold
        font.letterSpacing: Theme.trackingLabel
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Theme.fontCaption
    }
}
