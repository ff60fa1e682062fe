import QtQuick
import TorvCard.Common

// The guest upgrade and the mail-address and password edits: a note, the value that stays
// (on the edits), the fields that change, and the send button.
FormScreen {
    id: root
    required property var view
    canSubmit: root.view.buttonsEnabled
    onSubmitted: root.view.invoke("create")

    Text {
        width: parent.width
        text: root.view.lead
        color: Theme.textSecondary
        font.pixelSize: Theme.fontBody
        lineHeight: 1.3
        wrapMode: Text.Wrap
    }
    Rectangle {
        width: parent.width
        height: current.implicitHeight + 2 * Theme.space3
        visible: root.view.currentValue.length > 0
        radius: Theme.radiusMedium
        color: Theme.backgroundRaised
        border.color: Theme.outline
        border.width: Theme.hairline
        Column {
            id: current
            x: Theme.space4
            y: Theme.space3
            width: parent.width - 2 * Theme.space4
            spacing: Theme.space1
            Accessible.role: Accessible.StaticText
            Accessible.name: root.view.currentLabel + " " + root.view.currentValue
            Text {
                width: parent.width
                text: root.view.currentLabel
                color: Theme.textMuted
                font.pixelSize: Theme.fontCaption
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                text: root.view.currentValue
                color: Theme.textPrimary
                font.pixelSize: Theme.fontLabel
                elide: Text.ElideMiddle
            }
        }
    }
    FormField {
        width: parent.width
        visible: root.view.mailEditable
        label: root.view.mailLabel
        mail: true
        onEdited: (text) => root.view.invoke("editMailAddress", [text])
        onAccepted: root.submit()
    }
    FormField {
        width: parent.width
        visible: root.view.passwordEditable
        label: root.view.passwordLabel
        secret: true
        onEdited: (text) => root.view.invoke("editPassword", [text])
        onAccepted: root.submit()
    }
    FormField {
        width: parent.width
        visible: root.view.passwordEditable
        label: root.view.confirmLabel
        secret: true
        onEdited: (text) => root.view.invoke("editConfirmPassword", [text])
        onAccepted: root.submit()
    }
    Item { width: 1; height: Theme.space2 }
    PrimaryButton {
        objectName: "sendButton"
        width: parent.width
        text: root.view.createText
        enabled: root.view.buttonsEnabled
        onClicked: root.view.invoke("create")
    }
}
