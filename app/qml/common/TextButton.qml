import QtQuick

// A quiet, text-only action (links, "back").
Item {
    id: root
    property alias text: label.text
    property color color: Theme.textSecondary
    property bool underline: false
    signal clicked()

    implicitWidth: label.implicitWidth + 2 * Theme.space3
    implicitHeight: 44
    opacity: enabled ? 1.0 : 0.45

    Text {
        id: label
        anchors.centerIn: parent
        color: tap.pressed ? Theme.textPrimary : root.color
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontBody
        font.underline: root.underline
    }
    MouseArea {
        id: tap
        anchors.fill: parent
        enabled: root.enabled
        onClicked: root.clicked()
    }
}
