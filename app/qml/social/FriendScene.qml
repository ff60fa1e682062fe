import QtQuick
import TorvCard.Common
import TorvCard.Player

// The friends: the list (a page more when scrolled to its end), the requests waiting, one
// friend's details over them, and the notice of a pushed request.
Item {
    id: root
    required property var view
    anchors.fill: parent

    ScreenBackground { anchors.fill: parent }

    Item {
        id: area
        anchors.fill: parent
        anchors.topMargin: Theme.safeTop + Theme.headerHeight
        anchors.bottomMargin: Theme.safeBottom

        TextButton {
            id: addButton
            objectName: "addFriend"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.rightMargin: Theme.space3
            visible: root.view.addShown && !root.view.pendingVisible
            text: root.view.addText
            color: Theme.brass
            onClicked: root.view.invoke("addMenu")
        }

        // The friends as a strip of icons with their status marks; a friend who just
        // accepted a request slides into view at its end.
        ListView {
            id: strip
            objectName: "friendStrip"
            anchors.top: addButton.visible ? addButton.bottom : parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: Theme.space3
            anchors.rightMargin: Theme.space3
            visible: count > 0 && !root.view.pendingVisible
            height: visible ? Theme.avatarSize + Theme.space4 : 0
            orientation: ListView.Horizontal
            spacing: Theme.space2
            clip: true
            model: root.view.friends
            NumberAnimation { id: stripSlide; target: strip; property: "contentX"; duration: 400; easing.type: Easing.OutCubic }
            Connections {
                target: root.view
                function onStripJumpChanged() {
                    if (root.view.stripJump < 0) return
                    Qt.callLater(function() {
                        const from = strip.contentX
                        strip.positionViewAtIndex(root.view.stripJump, ListView.Contain)
                        const to = strip.contentX
                        strip.contentX = from
                        stripSlide.from = from
                        stripSlide.to = to
                        stripSlide.restart()
                    })
                }
            }
            delegate: ButtonBase {
                id: face
                required property real friendId
                required property string name
                required property color statusColor
                required property string icon
                required property bool iconLoaded
                objectName: "StripFriend" + face.friendId
                width: Theme.avatarSize + Theme.space2
                height: strip.height
                text: face.name
                onClicked: root.view.invoke("openFriend", [face.friendId])
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.verticalCenter: parent.verticalCenter
                    width: Theme.avatarSize
                    height: width
                    radius: width / 2
                    color: Theme.surfaceHigh
                    border.color: face.statusColor
                    border.width: Theme.strokeStrong
                    Image {
                        anchors.fill: parent
                        anchors.margins: Theme.strokeStrong
                        source: face.icon
                        sourceSize.width: width * 2
                        visible: face.iconLoaded
                    }
                    Rectangle {
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        width: Theme.statusMark
                        height: width
                        radius: width / 2
                        color: face.statusColor
                        border.color: Theme.background
                        border.width: Theme.strokeStrong
                    }
                }
            }
        }

        PrimaryButton {
            id: pendingButton
            objectName: "pendingButton"
            anchors.top: strip.bottom
            anchors.topMargin: Theme.space2
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.view.pendingShown && !root.view.pendingVisible
            height: visible ? Theme.buttonHeight : 0
            text: root.view.pendingText + "  " + root.view.pendingCount
            onClicked: root.view.invoke("openPending")
        }

        Text {
            anchors.top: pendingButton.bottom
            anchors.topMargin: Theme.space6
            width: parent.width
            visible: root.view.noFriendsVisible && !root.view.pendingVisible
            horizontalAlignment: Text.AlignHCenter
            text: root.view.noFriendsText
            color: Theme.textSecondary
            font.pixelSize: Theme.fontBody
        }

        ListView {
            id: friends
            objectName: "friendList"
            anchors.top: pendingButton.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: Theme.space3
            visible: !root.view.pendingVisible
            clip: true
            spacing: Theme.space1
            model: root.view.friends
            reuseItems: true
            onAtYEndChanged: if (friends.atYEnd) root.view.invoke("scrolled", [friends.contentY - friends.originY, friends.contentHeight - friends.height])
            Connections {
                target: root.view
                function onJumpIndexChanged() { if (root.view.jumpIndex >= 0) friends.positionViewAtIndex(root.view.jumpIndex, ListView.Visible) }
            }
            delegate: ButtonBase {
                id: row
                required property real friendId
                required property string name
                required property color statusColor
                required property string statusText
                required property string rank
                required property color rankStart
                required property color rankEnd
                required property string rating
                required property string flag
                required property bool unread
                required property string icon
                required property bool iconLoaded
                objectName: "Friend" + row.friendId
                width: friends.width
                height: Theme.listRowHeight
                text: row.name
                onClicked: root.view.invoke("openFriend", [row.friendId])
                Rectangle { anchors.fill: parent; radius: Theme.radiusMedium; color: row.pressed ? Theme.surfaceHigh : Theme.surface }
                FriendRowFace {
                    anchors.fill: parent
                    name: row.name; statusColor: row.statusColor; statusText: row.statusText
                    rank: row.rank; rankStart: row.rankStart; rankEnd: row.rankEnd; rating: row.rating
                    flag: row.flag; unread: row.unread; icon: row.icon; iconLoaded: row.iconLoaded
                }
            }
            footer: Item {
                width: friends.width
                height: root.view.loadingPage ? Theme.listRowHeight : 0
                Spinner {
                    anchors.centerIn: parent
                    width: Theme.spinnerSmall
                    height: width
                    visible: root.view.loadingPage
                    RotationAnimation on rotation { running: root.view.loadingPage; from: 0; to: 360; duration: 1000; loops: Animation.Infinite }
                }
            }
        }

        // The requests waiting for an answer
        ListView {
            id: pending
            objectName: "pendingList"
            anchors.fill: parent
            anchors.margins: Theme.space3
            visible: root.view.pendingVisible
            clip: true
            spacing: Theme.space1
            model: root.view.pending
            delegate: ButtonBase {
                id: request
                required property real friendId
                required property string name
                required property color statusColor
                required property string statusText
                required property string rank
                required property color rankStart
                required property color rankEnd
                required property string rating
                required property string flag
                required property bool unread
                required property string icon
                required property bool iconLoaded
                objectName: "Request" + request.friendId
                width: pending.width
                height: Theme.listRowHeight
                text: request.name
                onClicked: root.view.invoke("openRequest", [request.friendId])
                Rectangle { anchors.fill: parent; radius: Theme.radiusMedium; color: request.pressed ? Theme.surfaceHigh : Theme.surface }
                FriendRowFace {
                    anchors.fill: parent
                    showStatus: false
                    name: request.name; statusColor: request.statusColor; statusText: request.statusText
                    rank: request.rank; rankStart: request.rankStart; rankEnd: request.rankEnd; rating: request.rating
                    flag: request.flag; unread: request.unread; icon: request.icon; iconLoaded: request.iconLoaded
                }
            }
        }
    }

    // The add menu under its button
    Rectangle {
        objectName: "addMenu"
        visible: root.view.addMenuVisible
        anchors.right: parent.right
        anchors.rightMargin: Theme.space3
        y: Theme.safeTop + Theme.headerHeight + Theme.touchMin
        width: Theme.balloonWidth + Theme.space6
        height: addEntries.implicitHeight + 2 * Theme.space2
        radius: Theme.radiusMedium
        color: Theme.surfaceHigh
        border.color: Theme.outline
        border.width: Theme.hairline
        Column {
            id: addEntries
            anchors.fill: parent
            anchors.margins: Theme.space2
            TextButton {
                objectName: "scanCode"
                width: parent.width
                text: root.view.scanText
                color: Theme.textPrimary
                onClicked: root.view.invoke("scanCode")
            }
            TextButton {
                objectName: "showCode"
                width: parent.width
                text: root.view.showCodeText
                color: Theme.textPrimary
                onClicked: root.view.invoke("showCode")
            }
        }
    }

    // The player's own code, for a friend to scan
    Item {
        anchors.fill: parent
        visible: root.view.ownCodeVisible
        Rectangle {
            anchors.fill: parent
            color: Theme.scrim
            MouseArea { anchors.fill: parent; Accessible.ignored: true; onClicked: root.view.invoke("closeCode") }
        }
        Rectangle {
            anchors.centerIn: parent
            width: parent.width - 2 * Theme.space6
            height: codeColumn.implicitHeight + 2 * Theme.space5
            radius: Theme.radiusLarge
            color: Theme.cream
            Column {
                id: codeColumn
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: Theme.space5
                spacing: Theme.space3
                Image {
                    objectName: "ownCode"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: parent.width
                    height: width
                    source: root.view.ownCode
                    smooth: false
                    fillMode: Image.PreserveAspectFit
                }
                TextButton {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.view.closeText
                    color: Theme.background
                    onClicked: root.view.invoke("closeCode")
                }
            }
        }
    }

    // One friend's details
    Item {
        anchors.fill: parent
        visible: root.view.detailVisible
        Rectangle {
            anchors.fill: parent
            color: Theme.scrim
            MouseArea { anchors.fill: parent; Accessible.ignored: true; onClicked: root.view.invoke("closeDetail") }
        }
        Rectangle {
            id: card
            objectName: "friendDetail"
            anchors.centerIn: parent
            width: parent.width - 2 * Theme.space5
            height: detail.implicitHeight + 2 * Theme.space5
            radius: Theme.radiusLarge
            color: Theme.surface
            border.color: Theme.outline
            border.width: Theme.hairline
            MouseArea { anchors.fill: parent; Accessible.ignored: true }

            Column {
                id: detail
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: Theme.space5
                spacing: Theme.space3

                PlayerCard { width: parent.width; view: root.view }

                Item {
                    id: statusRow
                    width: parent.width
                    height: Theme.touchTarget
                    Rectangle {
                        id: statusMark
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        width: Theme.statusMark
                        height: width
                        radius: width / 2
                        color: root.view.detailStatusColor
                    }
                    Text {
                        anchors.left: statusMark.right
                        anchors.leftMargin: Theme.space2
                        anchors.right: settings.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.view.detailStatusText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.fontSmall
                        elide: Text.ElideRight
                    }
                    TextButton {
                        id: settings
                        objectName: "friendSettings"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.view.settingsText
                        onClicked: root.view.invoke("settings")
                    }
                }

                Text {
                    objectName: "blockMark"
                    visible: root.view.detailBlocked
                    text: root.view.blockedText
                    color: Theme.primary
                    font.pixelSize: Theme.fontSmall
                    font.weight: Font.Bold
                }

                PrimaryButton {
                    objectName: "friendMessage"
                    width: parent.width
                    enabled: root.view.detailMessageEnabled
                    text: root.view.messageText
                    onClicked: root.view.invoke("message")
                }
                SecondaryButton {
                    objectName: "friendRemove"
                    width: parent.width
                    text: root.view.removeText
                    onClicked: root.view.invoke("remove")
                }
                TextButton {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.view.closeText
                    onClicked: root.view.invoke("closeDetail")
                }
            }

            // Block or release, in a balloon under the settings button.
            Rectangle {
                objectName: "settingsBalloon"
                anchors.right: parent.right
                anchors.rightMargin: Theme.space4
                y: detail.y + statusRow.y + statusRow.height
                width: Theme.balloonWidth
                height: Theme.touchTarget + 2 * Theme.space2
                radius: Theme.radiusMedium
                color: Theme.surfaceHigh
                border.color: Theme.outline
                border.width: Theme.hairline
                scale: root.view.settingsScale
                transformOrigin: Item.TopRight
                visible: root.view.settingsScale > 0
                TextButton {
                    anchors.fill: parent
                    anchors.margins: Theme.space2
                    text: root.view.detailBlocked ? root.view.releaseText : root.view.blockText
                    color: Theme.textPrimary
                    onClicked: {
                        if (root.view.detailBlocked) root.view.invoke("release")
                        else root.view.invoke("block")
                    }
                }
            }
        }
    }

    // A pushed friend request
    Rectangle {
        objectName: "requestNotice"
        visible: root.view.noticeVisible
        x: Theme.space4
        width: parent.width - 2 * Theme.space4
        height: Theme.toastHeight
        y: Theme.safeTop + Theme.headerHeight + Theme.space2 - root.view.noticeY * (Theme.toastHeight + Theme.safeTop + Theme.headerHeight + Theme.space4)
        radius: Theme.radiusMedium
        color: Theme.surfaceHigh
        border.color: Theme.primary
        border.width: Theme.hairline
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.view.noticeText
        Text {
            anchors.centerIn: parent
            width: parent.width - 2 * Theme.space4
            text: root.view.noticeText
            color: Theme.textPrimary
            font.pixelSize: Theme.fontBody
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
    }
}
