import QtQuick
import TorvCard.Common

// A caption over a value, on the account panel.
Column {
    property alias label: caption.text
    property alias value: content.text
    spacing: 2
    Text {
        id: caption
        width: parent.width
        color: Theme.textMuted
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontCaption
        elide: Text.ElideRight
    }
    Text {
        id: content
        width: parent.width
        color: Theme.textPrimary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontBody
        elide: Text.ElideMiddle
    }
}
