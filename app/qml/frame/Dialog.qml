import QtQuick
import TorvCard.Common

// The queued message dialog as the core has it now: the dimming layer, and the panel the
// core's tweens scale between 0 and 1. While it shows it has the keyboard: Enter is its
// positive button, Escape its way out (the negative button, or the tap beside it when that
// closes it, or the only button).
Item {
    id: root
    required property var view
    anchors.fill: parent
    visible: root.view.visible

    readonly property bool open: root.view.visible && root.view.panelScale > 0.5
    function cancel() {
        if (root.view.closeOnBackground) root.view.invoke("background")
        else if (root.view.negativeVisible) root.view.invoke("negative")
        else if (root.view.positiveVisible) root.view.invoke("positive")
    }
    // While open it has the keyboard; closed, it lets go, so the screen below takes it back.
    onOpenChanged: {
        if (root.open) keys.forceActiveFocus()
        else if (keys.activeFocus) keys.focus = false
    }

    Item {
        id: keys
        anchors.fill: parent
        // Escape is this dialog's, not the header's back.
        Keys.onShortcutOverride: (event) => event.accepted = root.open && event.key === Qt.Key_Escape
        Keys.onEscapePressed: root.cancel()
        Keys.onReturnPressed: if (root.view.positiveVisible) root.view.invoke("positive")
        Keys.onEnterPressed: if (root.view.positiveVisible) root.view.invoke("positive")
    }

    Rectangle {
        id: dim
        anchors.fill: parent
        color: Theme.scrim
        visible: root.view.backgroundVisible
        opacity: Math.min(1.0, root.view.panelScale * 1.6)
        // A tap beside the panel closes it when the dialog allows it; a screen reader closes
        // it with the dialog's own buttons.
        MouseArea {
            anchors.fill: parent
            enabled: root.view.closeOnBackground
            Accessible.ignored: true
            onClicked: root.view.invoke("background")
        }
    }

    Rectangle {
        id: panel
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.space6
        height: content.implicitHeight + 2 * Theme.space5
        radius: Theme.radiusLarge
        color: Theme.surface
        border.color: Theme.outline
        border.width: Theme.hairline
        scale: root.view.panelScale
        visible: scale > 0.001
        antialiasing: true
        Accessible.role: Accessible.Dialog
        Accessible.name: root.view.message

        // Taps on the panel are the panel's, never the dimming layer's.
        MouseArea { anchors.fill: parent }

        Rectangle {
            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.topMargin: -Theme.hairline
            width: Theme.accentWidth
            height: Theme.accentHeight
            radius: height / 2
            color: Theme.primary
        }

        Column {
            id: content
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Theme.space5
            spacing: Theme.space5

            Text {
                width: parent.width
                text: root.view.message
                color: Theme.textPrimary
                font.pixelSize: Theme.fontLead
                lineHeight: 1.25
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Theme.space3
                visible: root.view.positiveVisible || root.view.negativeVisible
                readonly property int buttons: (root.view.positiveVisible ? 1 : 0) + (root.view.negativeVisible ? 1 : 0)
                readonly property real buttonWidth: buttons > 1 ? (content.width - spacing) / 2 : content.width

                SecondaryButton {
                    objectName: "negativeButton"
                    visible: root.view.negativeVisible
                    width: parent.buttonWidth
                    text: root.view.negativeText
                    onClicked: root.view.invoke("negative")
                }
                PrimaryButton {
                    objectName: "positiveButton"
                    visible: root.view.positiveVisible
                    width: parent.buttonWidth
                    text: root.view.positiveText
                    onClicked: root.view.invoke("positive")
                }
            }
        }
    }
}
