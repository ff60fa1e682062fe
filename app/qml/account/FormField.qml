import QtQuick
import TorvCard.Common

// A labelled text field of the account forms: the label above, the input in a rounded well.
// `edited` carries the whole text after each change the person makes; Tab moves on to the next
// field or button, Enter (`accepted`) sends the form.
Column {
    id: root
    property alias label: caption.text
    property bool secret: false
    property bool mail: false
    property alias text: input.text
    readonly property alias input: input
    signal edited(string text)
    signal accepted()

    spacing: Theme.space2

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

        // A tap anywhere in the well puts the cursor in the field.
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
            echoMode: root.secret ? TextInput.Password : TextInput.Normal
            passwordCharacter: "\u2022"
            inputMethodHints: root.mail ? (Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase)
                                        : (root.secret ? (Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText) : Qt.ImhNone)
            Accessible.role: Accessible.EditableText
            Accessible.name: root.label
            Accessible.passwordEdit: root.secret
            onTextEdited: root.edited(text)
            onAccepted: root.accepted()
        }
    }
}
