import QtQuick
import TorvCard.Common

// One line of the user menu: a label across the panel, a full-width touch target.
Item {
    id: root
    property alias text: label.text
    property color color: Theme.textPrimary
    signal clicked()

    implicitHeight: 48
    Accessible.role: Accessible.Button
    Accessible.name: root.text

    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusSmall
        color: tap.pressed ? Theme.surfaceHigh : "transparent"
    }
    Text {
        id: label
        anchors.left: parent.left
        anchors.leftMargin: Theme.space3
        anchors.right: parent.right
        anchors.rightMargin: Theme.space3
        anchors.verticalCenter: parent.verticalCenter
        color: root.color
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontLabel
        elide: Text.ElideRight
    }
    MouseArea {
        id: tap
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
