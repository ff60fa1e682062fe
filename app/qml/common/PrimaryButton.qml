import QtQuick

// The screen's main call to action: a filled pill in board red.
Item {
    id: root
    property alias text: label.text
    signal clicked()

    implicitWidth: 280
    implicitHeight: Theme.buttonHeight
    opacity: enabled ? 1.0 : 0.45

    Rectangle {
        id: body
        anchors.fill: parent
        radius: height / 2
        color: tap.pressed ? Theme.primaryPressed : Theme.primary
        scale: tap.pressed ? 0.98 : 1.0
        Behavior on scale { NumberAnimation { duration: 80 } }
        gradient: Gradient {
            GradientStop { position: 0.0; color: tap.pressed ? Theme.primaryPressed : Qt.lighter(Theme.primary, 1.08) }
            GradientStop { position: 1.0; color: tap.pressed ? Qt.darker(Theme.primaryPressed, 1.1) : Theme.primary }
        }
    }
    Text {
        id: label
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.space5
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        color: Theme.textOnPrimary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontLabel
        font.weight: Font.Bold
        font.letterSpacing: 0.4
    }
    MouseArea {
        id: tap
        anchors.fill: parent
        enabled: root.enabled
        onClicked: root.clicked()
    }
}
