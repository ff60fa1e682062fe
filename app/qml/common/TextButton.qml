import QtQuick

// A quiet, text-only action (links, "back"); its touch target is never smaller than a finger.
ButtonBase {
    id: root
    property color color: Theme.textSecondary
    property bool underline: false

    implicitWidth: Math.max(Theme.touchMin, label.implicitWidth + 2 * Theme.space3)
    implicitHeight: Theme.touchMin
    opacity: enabled ? 1.0 : 0.45

    Text {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width)
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: root.text
        color: root.pressed ? Theme.textPrimary : root.color
        font.pixelSize: Theme.fontBody
        font.underline: root.underline
    }
}
