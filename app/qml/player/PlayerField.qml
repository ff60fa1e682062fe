import QtQuick
import TorvCard.Common

// A labelled one-line text field of the player editor; `finished` carries the text once the
// person is done with it (Enter, or the focus moving on).
Column {
    id: root
    property alias label: caption.text
    property string note
    property string text
    signal finished(string text)

    spacing: Theme.space1

    Text {
        id: caption
        width: parent.width
        color: Theme.textSecondary
        font.pixelSize: Theme.fontSmall
        font.weight: Font.DemiBold
        elide: Text.ElideRight
    }
    Rectangle {
        width: parent.width
        height: Theme.fieldHeight
        radius: Theme.radiusMedium
        color: Theme.surface
        border.width: input.activeFocus ? Theme.strokeStrong : Theme.hairline
        border.color: input.activeFocus ? Theme.brass : Theme.outline
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.IBeamCursor
            Accessible.ignored: true
            onClicked: input.forceActiveFocus()
        }
        TextInput {
            id: input
            anchors.fill: parent
            anchors.leftMargin: Theme.space4
            anchors.rightMargin: Theme.space4
            verticalAlignment: TextInput.AlignVCenter
            color: Theme.textPrimary
            selectionColor: Theme.primary
            font.pixelSize: Theme.fontLabel
            clip: true
            activeFocusOnTab: true
            text: root.text
            Accessible.role: Accessible.EditableText
            Accessible.name: root.label
            onEditingFinished: root.finished(text)
        }
    }
    Text {
        width: parent.width
        visible: root.note.length > 0
        text: root.note
        color: Theme.textMuted
        font.pixelSize: Theme.fontCaption
        wrapMode: Text.Wrap
    }
}
