import QtQuick
import TorvCard.Common

// One line of the user menu: a label across the panel, a full-width touch target.
ButtonBase {
    id: root
    property color color: Theme.textPrimary

    implicitHeight: Theme.rowHeight

    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusSmall
        color: root.pressed ? Theme.surfaceHigh : "transparent"
    }
    Text {
        anchors.left: parent.left
        anchors.leftMargin: Theme.space3
        anchors.right: parent.right
        anchors.rightMargin: Theme.space3
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        color: root.color
        font.pixelSize: Theme.fontLabel
        elide: Text.ElideRight
    }
}
