import QtQuick

// A second choice beside the main one: an outlined pill.
Item {
    id: root
    property alias text: label.text
    signal clicked()

    implicitWidth: 280
    implicitHeight: Theme.buttonHeight
    opacity: enabled ? 1.0 : 0.45

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: tap.pressed ? Theme.surfaceHigh : "transparent"
        border.width: 1.5
        border.color: Theme.cream
        scale: tap.pressed ? 0.98 : 1.0
        Behavior on scale { NumberAnimation { duration: 80 } }
    }
    Text {
        id: label
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.space5
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        color: Theme.cream
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontLabel
        font.weight: Font.DemiBold
        font.letterSpacing: 0.4
    }
    MouseArea {
        id: tap
        anchors.fill: parent
        enabled: root.enabled
        onClicked: root.clicked()
    }
}
