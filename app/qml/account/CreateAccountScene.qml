import QtQuick
import TorvCard.Common

// Account creation: mail address, password and its confirmation, the create button, and the
// guest start below it.
FormScreen {
    id: root
    required property var view
    canSubmit: root.view.operationEnabled
    onSubmitted: root.view.invoke("create")

    FormField {
        width: parent.width
        label: root.view.mailLabel
        mail: true
        onEdited: (text) => root.view.invoke("editMailAddress", [text])
        onAccepted: root.submit()
    }
    FormField {
        width: parent.width
        label: root.view.passwordLabel
        secret: true
        onEdited: (text) => root.view.invoke("editPassword", [text])
        onAccepted: root.submit()
    }
    FormField {
        width: parent.width
        label: root.view.confirmLabel
        secret: true
        onEdited: (text) => root.view.invoke("editConfirmPassword", [text])
        onAccepted: root.submit()
    }
    Item { width: 1; height: Theme.space2 }
    PrimaryButton {
        objectName: "createButton"
        width: parent.width
        text: root.view.createText
        enabled: root.view.operationEnabled
        onClicked: root.view.invoke("create")
    }
    SecondaryButton {
        objectName: "createLaterButton"
        width: parent.width
        text: root.view.createLaterText
        enabled: root.view.operationEnabled
        onClicked: root.view.invoke("createLater")
    }
}
