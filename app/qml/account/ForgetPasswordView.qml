import QtQuick
import TorvCard.Common

// The password-reset panel over the sign-in screen: a short note, the mail address, send and
// close.
Item {
    id: root
    required property var view
    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        // Taps beside the panel stay here, so the form below does not take them.
        MouseArea { anchors.fill: parent }
    }

    Rectangle {
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.space5
        height: content.implicitHeight + 2 * Theme.space5
        radius: Theme.radiusLarge
        color: Theme.backgroundRaised
        border.color: Theme.outline
        border.width: 1

        Column {
            id: content
            x: Theme.space5
            y: Theme.space5
            width: parent.width - 2 * Theme.space5
            spacing: Theme.space4

            Text {
                width: parent.width
                text: root.view.title
                color: Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontHeadline
                font.weight: Font.Bold
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                text: root.view.lead
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontBody
                lineHeight: 1.3
                wrapMode: Text.Wrap
            }
            FormField {
                width: parent.width
                label: root.view.mailLabel
                mail: true
                onEdited: (text) => root.view.invoke("editMailAddress", [text])
            }
            PrimaryButton {
                width: parent.width
                text: root.view.sendText
                enabled: root.view.sendEnabled
                Accessible.role: Accessible.Button
                Accessible.name: root.view.sendText
                onClicked: root.view.invoke("send")
            }
            TextButton {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.view.closeText
                Accessible.role: Accessible.Button
                Accessible.name: root.view.closeText
                onClicked: root.view.invoke("close")
            }
        }
    }
}
