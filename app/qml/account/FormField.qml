import QtQuick
import TorvCard.Common

// A labelled text field of the account forms: the label above, the input in a rounded well.
// `edited` carries the whole text after each change the person makes.
Column {
    id: root
    property alias label: caption.text
    property bool secret: false
    property bool mail: false
    property alias text: input.text
    signal edited(string text)

    spacing: Theme.space2

    Text {
        id: caption
        width: parent.width
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontCaption + 1
        font.weight: Font.DemiBold
        elide: Text.ElideRight
    }
    Rectangle {
        width: parent.width
        height: 52
        radius: Theme.radiusMedium
        color: Theme.surface
        border.width: input.activeFocus ? 2 : 1
        border.color: input.activeFocus ? Theme.brass : Theme.outline

        TextInput {
            id: input
            anchors.fill: parent
            anchors.leftMargin: Theme.space4
            anchors.rightMargin: Theme.space4
            verticalAlignment: TextInput.AlignVCenter
            color: Theme.textPrimary
            selectionColor: Theme.primary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLabel
            clip: true
            echoMode: root.secret ? TextInput.Password : TextInput.Normal
            passwordCharacter: "\u2022"
            inputMethodHints: root.mail ? (Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase)
                                        : (root.secret ? (Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText) : Qt.ImhNone)
            Accessible.role: Accessible.EditableText
            Accessible.name: root.label
            Accessible.passwordEdit: root.secret
            onTextEdited: root.edited(text)
        }
    }
}
