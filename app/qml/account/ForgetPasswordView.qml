import QtQuick
import TorvCard.Common

// The password-reset panel over the sign-in screen: a short note, the mail address, send and
// close. Escape closes it.
FormScreen {
    id: root
    required property var view
    panel: true
    canSubmit: root.view.sendEnabled
    onSubmitted: root.view.invoke("send")
    onCancelled: root.view.invoke("close")

    Text {
        width: parent.width
        text: root.view.title
        color: Theme.textPrimary
        font.pixelSize: Theme.fontHeadline
        font.weight: Font.Bold
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        width: parent.width
        text: root.view.lead
        color: Theme.textSecondary
        font.pixelSize: Theme.fontBody
        lineHeight: 1.3
        wrapMode: Text.Wrap
    }
    FormField {
        width: parent.width
        label: root.view.mailLabel
        mail: true
        onEdited: (text) => root.view.invoke("editMailAddress", [text])
        onAccepted: root.submit()
    }
    PrimaryButton {
        width: parent.width
        text: root.view.sendText
        enabled: root.view.sendEnabled
        onClicked: root.view.invoke("send")
    }
    TextButton {
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.view.closeText
        onClicked: root.view.invoke("close")
    }
}
