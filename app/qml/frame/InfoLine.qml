import QtQuick
import TorvCard.Common

// A caption over a value, on the account panel.
Column {
    property alias label: caption.text
    property alias value: content.text
    spacing: Theme.space0
    Accessible.role: Accessible.StaticText
    Accessible.name: caption.text + " " + content.text
    Text {
        id: caption
        width: parent.width
        color: Theme.textMuted
        font.pixelSize: Theme.fontCaption
        elide: Text.ElideRight
    }
    Text {
        id: content
        width: parent.width
        color: Theme.textPrimary
        font.pixelSize: Theme.fontBody
        elide: Text.ElideMiddle
    }
}
