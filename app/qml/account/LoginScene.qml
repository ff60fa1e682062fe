import QtQuick
import TorvCard.Common

// Sign-in: mail address and password under the header, the sign-in button, and the link to
// the password-reset panel. A refused sign-in is told by the dialog, in the server's words.
FormScreen {
    id: root
    required property var view
    canSubmit: root.view.loginEnabled
    onSubmitted: root.view.invoke("login")

    DartboardMark {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Theme.markSmall
        height: Theme.markSmall
        opacity: 0.9
    }
    FormField {
        objectName: "mailField"
        width: parent.width
        label: root.view.mailLabel
        mail: true
        onEdited: (text) => root.view.invoke("editMailAddress", [text])
        onAccepted: root.submit()
    }
    FormField {
        objectName: "passwordField"
        width: parent.width
        label: root.view.passwordLabel
        secret: true
        onEdited: (text) => root.view.invoke("editPassword", [text])
        onAccepted: root.submit()
    }
    PrimaryButton {
        objectName: "loginButton"
        width: parent.width
        text: root.view.loginText
        enabled: root.view.loginEnabled
        onClicked: root.view.invoke("login")
    }
    TextButton {
        objectName: "forgetPasswordButton"
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.view.forgetText
        underline: true
        onClicked: root.view.invoke("forgetPassword")
    }
}
