import QtQuick
import TorvCard.Common

// One conversation: the friend's lines on the left in white, the player's on the right in
// their own colour, the time beside each; the line being written at the bottom.
Item {
    id: root
    required property var view
    anchors.fill: parent

    ScreenBackground { anchors.fill: parent }

    ListView {
        id: lines
        objectName: "chatLines"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: bar.top
        anchors.topMargin: Theme.safeTop + Theme.headerHeight + Theme.space2
        anchors.leftMargin: Theme.space3
        anchors.rightMargin: Theme.space3
        clip: true
        spacing: Theme.space3
        model: root.view.messages
        Connections {
            target: root.view
            function onScrollToEndChanged() { Qt.callLater(lines.positionViewAtEnd) }
        }
        delegate: Item {
            id: line
            required property bool mine
            required property string content
            required property string time
            required property color colour
            width: lines.width
            height: Math.max(bubble.height, Theme.chatIcon)
            // The bubble may take what the icon and the time leave of the row.
            readonly property real room: line.width - Theme.chatIcon - Theme.chatTime - 2 * Theme.space2

            Row {
                anchors.right: line.mine ? parent.right : undefined
                anchors.left: line.mine ? undefined : parent.left
                layoutDirection: line.mine ? Qt.RightToLeft : Qt.LeftToRight
                spacing: Theme.space2
                Rectangle {
                    width: Theme.chatIcon
                    height: width
                    radius: width / 2
                    color: Theme.surfaceHigh
                    visible: !line.mine
                    Image { anchors.fill: parent; source: root.view.opponentIcon; sourceSize.width: width * 2 }
                }
                Rectangle {
                    id: bubble
                    width: Math.min(line.room, text.implicitWidth + 2 * Theme.space3)
                    height: text.implicitHeight + 2 * Theme.space2
                    radius: Theme.radiusMedium
                    color: line.colour
                    Text {
                        id: text
                        anchors.fill: parent
                        anchors.margins: Theme.space2
                        anchors.leftMargin: Theme.space3
                        anchors.rightMargin: Theme.space3
                        text: line.content
                        color: Theme.background
                        font.pixelSize: Theme.fontBody
                        wrapMode: Text.Wrap
                    }
                }
                Text {
                    width: Theme.chatTime
                    anchors.bottom: bubble.bottom
                    horizontalAlignment: line.mine ? Text.AlignRight : Text.AlignLeft
                    text: line.time
                    color: Theme.textMuted
                    font.pixelSize: Theme.fontCaption
                }
            }
        }
    }

    Text {
        objectName: "chatCaution"
        anchors.centerIn: lines
        width: lines.width - 2 * Theme.space5
        visible: root.view.cautionVisible
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: root.view.cautionText
        color: Theme.textSecondary
        font.pixelSize: Theme.fontBody
    }

    Rectangle {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Theme.inputBarHeight + Theme.safeBottom
        color: Theme.backgroundRaised

        Rectangle {
            id: field
            anchors.left: parent.left
            anchors.leftMargin: Theme.space3
            anchors.right: send.left
            anchors.rightMargin: Theme.space2
            y: Theme.space2
            height: Theme.inputBarHeight - 2 * Theme.space2
            radius: height / 2
            color: Theme.surface
            border.color: input.activeFocus ? Theme.brass : Theme.outline
            border.width: Theme.hairline
            TextInput {
                id: input
                objectName: "chatInput"
                anchors.fill: parent
                anchors.leftMargin: Theme.space4
                anchors.rightMargin: Theme.space4
                verticalAlignment: TextInput.AlignVCenter
                clip: true
                color: Theme.textPrimary
                font.pixelSize: Theme.fontBody
                Accessible.role: Accessible.EditableText
                Accessible.name: root.view.inputHint
                onTextEdited: root.view.invoke("edit", [input.text])
                onEditingFinished: root.view.invoke("editFinished", [input.text])
                onAccepted: root.view.invoke("send")
                Connections {
                    target: root.view
                    function onInputChanged() { if (input.text !== root.view.input) input.text = root.view.input }
                }
            }
            Text {
                anchors.fill: input
                verticalAlignment: Text.AlignVCenter
                visible: input.text === ""
                text: root.view.inputHint
                color: Theme.textMuted
                font.pixelSize: Theme.fontBody
            }
        }
        PrimaryButton {
            id: send
            objectName: "chatSend"
            anchors.right: parent.right
            anchors.rightMargin: Theme.space3
            y: Theme.space1
            width: Theme.buttonNarrowWidth / 2
            enabled: !root.view.sending
            text: root.view.sendText
            onClicked: root.view.invoke("send")
        }
    }
}
