import QtQuick

// The screen's main call to action: a filled pill in board red.
ButtonBase {
    id: root
    implicitWidth: Theme.buttonWidth
    implicitHeight: Theme.buttonHeight
    focusRadius: height / 2
    opacity: enabled ? 1.0 : 0.45

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        scale: root.pressed ? 0.98 : 1.0
        Behavior on scale { NumberAnimation { duration: 80 } }
        gradient: Gradient {
            GradientStop { position: 0.0; color: root.pressed ? Theme.primaryPressed : Qt.lighter(Theme.primary, 1.08) }
            GradientStop { position: 1.0; color: root.pressed ? Qt.darker(Theme.primaryPressed, 1.1) : Theme.primary }
        }
    }
    Text {
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.space5
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: root.text
        color: Theme.textOnPrimary
        font.pixelSize: Theme.fontLabel
        font.weight: Font.Bold
        font.letterSpacing: Theme.trackingLabel
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Theme.fontCaption
    }
}
