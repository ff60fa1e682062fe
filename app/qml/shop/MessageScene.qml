import QtQuick
import TorvCard.Common

// The shops' messages: the shops, one shop's messages over them, the hidden shops over them.
// The rows' hide buttons slide in as far as the core's editSlide says.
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
            id: control
            objectName: "messageControl"
            anchors.right: parent.right
            anchors.rightMargin: Theme.space3
            anchors.top: parent.top
            text: root.view.controlText
            color: Theme.brass
            visible: !root.view.messagesVisible && !root.view.hiddenVisible
            onClicked: root.view.invoke("control")
        }

        Text {
            anchors.top: control.bottom
            anchors.topMargin: Theme.space5
            width: parent.width
            visible: shops.count === 0
            horizontalAlignment: Text.AlignHCenter
            text: root.view.emptyText
            color: Theme.textSecondary
            font.pixelSize: Theme.fontBody
        }

        ListView {
            id: shops
            objectName: "messageShops"
            anchors.top: control.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: Theme.space4
            clip: true
            spacing: Theme.space2
            model: root.view.shops
            delegate: Item {
                id: shop
                required property real shopId
                required property string name
                required property string title
                required property bool unread
                required property string icon
                width: shops.width
                height: Theme.listRowHeight
                clip: true

                // The hide button the edit mode slides in from the right.
                PrimaryButton {
                    id: hide
                    objectName: "hideShop" + shop.shopId
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: Theme.buttonNarrowWidth / 2
                    visible: root.view.editSlide > 0
                    text: root.view.hideText
                    onClicked: root.view.invoke("hideShop", [shop.shopId])
                }

                ButtonBase {
                    id: face
                    objectName: "messageShop" + shop.shopId
                    // The face gives way to the hide button as it slides in.
                    width: parent.width - root.view.editSlide * (hide.width + Theme.space2)
                    height: parent.height
                    text: shop.name
                    onClicked: root.view.invoke("openShop", [shop.shopId])
                    Rectangle { anchors.fill: parent; radius: Theme.radiusMedium; color: face.pressed ? Theme.surfaceHigh : Theme.surface }
                    Rectangle {
                        id: shopIcon
                        anchors.left: parent.left
                        anchors.leftMargin: Theme.space3
                        anchors.verticalCenter: parent.verticalCenter
                        width: Theme.avatarSize
                        height: width
                        radius: Theme.radiusSmall
                        color: Theme.surfaceHigh
                        Image { anchors.fill: parent; source: shop.icon; sourceSize.width: width * 2; fillMode: Image.PreserveAspectFit }
                    }
                    Column {
                        anchors.left: shopIcon.right
                        anchors.leftMargin: Theme.space3
                        anchors.right: mark.left
                        anchors.rightMargin: Theme.space2
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: Theme.space0
                        Text {
                            width: parent.width
                            text: shop.name
                            color: Theme.textPrimary
                            font.pixelSize: Theme.fontLabel
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                        Text {
                            width: parent.width
                            text: shop.title
                            color: Theme.textSecondary
                            font.pixelSize: Theme.fontSmall
                            elide: Text.ElideRight
                        }
                    }
                    Rectangle {
                        id: mark
                        objectName: "unread" + shop.shopId
                        anchors.right: parent.right
                        anchors.rightMargin: Theme.space4
                        anchors.verticalCenter: parent.verticalCenter
                        width: Theme.unreadDot
                        height: width
                        radius: width / 2
                        color: Theme.primary
                        visible: shop.unread
                    }
                }
            }
        }

        // One shop's messages
        Rectangle {
            anchors.fill: parent
            color: Theme.background
            visible: root.view.messagesVisible
            MouseArea { anchors.fill: parent; Accessible.ignored: true }
            ListView {
                id: messages
                objectName: "shopMessages"
                anchors.fill: parent
                anchors.margins: Theme.space4
                clip: true
                spacing: Theme.space3
                model: root.view.messages
                delegate: Rectangle {
                    id: message
                    required property string title
                    required property string content
                    required property string shopName
                    required property string icon
                    width: messages.width
                    height: body.implicitHeight + 2 * Theme.space4
                    radius: Theme.radiusMedium
                    color: Theme.surface
                    Column {
                        id: body
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: Theme.space4
                        spacing: Theme.space2
                        Row {
                            spacing: Theme.space2
                            Image { width: Theme.iconSize; height: width; source: message.icon; visible: message.icon !== "" }
                            Text { text: message.shopName; color: Theme.brass; font.pixelSize: Theme.fontSmall; font.weight: Font.DemiBold }
                        }
                        Text {
                            width: parent.width
                            text: message.title
                            color: Theme.textPrimary
                            font.pixelSize: Theme.fontLabel
                            font.weight: Font.Bold
                            wrapMode: Text.Wrap
                        }
                        Text {
                            width: parent.width
                            text: message.content
                            color: Theme.textSecondary
                            font.pixelSize: Theme.fontBody
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }

        // The hidden shops
        Rectangle {
            anchors.fill: parent
            color: Theme.background
            visible: root.view.hiddenVisible
            MouseArea { anchors.fill: parent; Accessible.ignored: true }
            Text {
                id: hiddenTitle
                x: Theme.space4
                y: Theme.space3
                text: root.view.hiddenTitle
                color: Theme.textPrimary
                font.pixelSize: Theme.fontHeadline
                font.weight: Font.Bold
            }
            Text {
                anchors.top: hiddenTitle.bottom
                anchors.topMargin: Theme.space5
                width: parent.width
                visible: root.view.hiddenLoaded && hidden.count === 0
                horizontalAlignment: Text.AlignHCenter
                text: root.view.emptyHiddenText
                color: Theme.textSecondary
                font.pixelSize: Theme.fontBody
            }
            ListView {
                id: hidden
                objectName: "hiddenShops"
                anchors.top: hiddenTitle.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: Theme.space4
                clip: true
                spacing: Theme.space2
                model: root.view.hiddenShops
                delegate: Rectangle {
                    id: hiddenShop
                    required property real shopId
                    required property string name
                    required property string icon
                    width: hidden.width
                    height: Theme.listRowHeight
                    radius: Theme.radiusMedium
                    color: Theme.surface
                    Rectangle {
                        id: hiddenIcon
                        anchors.left: parent.left
                        anchors.leftMargin: Theme.space3
                        anchors.verticalCenter: parent.verticalCenter
                        width: Theme.avatarSize
                        height: width
                        radius: Theme.radiusSmall
                        color: Theme.surfaceHigh
                        Image { anchors.fill: parent; source: hiddenShop.icon; sourceSize.width: width * 2; fillMode: Image.PreserveAspectFit }
                    }
                    Text {
                        anchors.left: hiddenIcon.right
                        anchors.leftMargin: Theme.space3
                        anchors.right: release.left
                        anchors.rightMargin: Theme.space2
                        anchors.verticalCenter: parent.verticalCenter
                        text: hiddenShop.name
                        color: Theme.textPrimary
                        font.pixelSize: Theme.fontLabel
                        elide: Text.ElideRight
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                    }
                    SecondaryButton {
                        id: release
                        objectName: "release" + hiddenShop.shopId
                        anchors.right: parent.right
                        anchors.rightMargin: Theme.space3
                        anchors.verticalCenter: parent.verticalCenter
                        width: Theme.buttonNarrowWidth * 0.6
                        text: root.view.releaseText
                        onClicked: root.view.invoke("release", [hiddenShop.shopId])
                    }
                }
            }
        }
    }
}
