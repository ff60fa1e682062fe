import QtQuick
import TorvCard.Common

// The coupon menu between the header and the footer: the shops, one shop's coupons, one
// coupon opened to be used. The core says which level shows.
Item {
    id: root
    required property var view
    anchors.fill: parent
    visible: root.view.level !== ""

    component Thumb: Rectangle {
        id: thumb
        property string source
        property bool loaded: true
        width: Theme.avatarSize
        height: width
        radius: Theme.radiusSmall
        color: Theme.surfaceHigh
        Image {
            anchors.fill: parent
            anchors.margins: Theme.space0
            source: thumb.source
            sourceSize.width: width * 2
            fillMode: Image.PreserveAspectFit
            visible: thumb.loaded && thumb.source !== ""
        }
        Spinner {
            anchors.centerIn: parent
            width: Theme.spinnerSmall
            height: width
            visible: !thumb.loaded
            RotationAnimation on rotation {
                running: !thumb.loaded && thumb.visible
                from: 0; to: -360; duration: 2000; loops: Animation.Infinite
            }
        }
    }

    // The coupon's label, the amount over "OFF".
    component Label: Rectangle {
        id: label
        property string text
        width: Theme.avatarSize + Theme.space4
        height: Theme.avatarSize
        radius: Theme.radiusSmall
        color: Theme.primary
        Text {
            anchors.fill: parent
            anchors.margins: Theme.space1
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: label.text
            color: Theme.textOnPrimary
            font.pixelSize: Theme.fontSmall
            font.weight: Font.Bold
            fontSizeMode: Text.Fit
            minimumPixelSize: Theme.fontCaption
            wrapMode: Text.WordWrap
        }
    }

    Rectangle {
        id: area
        anchors.fill: parent
        anchors.topMargin: Theme.safeTop + Theme.headerHeight
        anchors.bottomMargin: Theme.safeBottom + Theme.footerHeight
        color: Theme.background
        // Taps on the menu stay in it.
        MouseArea { anchors.fill: parent; Accessible.ignored: true }

        // The shops
        ListView {
            id: shops
            objectName: "couponShops"
            anchors.fill: parent
            anchors.margins: Theme.space4
            visible: root.view.level === "shops"
            clip: true
            spacing: Theme.space2
            model: root.view.shops
            delegate: ButtonBase {
                id: shop
                required property real shopId
                required property string name
                required property string icon
                required property bool iconLoaded
                objectName: "couponShop" + shop.shopId
                width: shops.width
                height: Theme.listRowHeight
                text: shop.name
                onClicked: root.view.invoke("openShop", [shop.shopId])
                Rectangle { anchors.fill: parent; radius: Theme.radiusMedium; color: shop.pressed ? Theme.surfaceHigh : Theme.surface }
                Thumb {
                    id: shopIcon
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.space3
                    anchors.verticalCenter: parent.verticalCenter
                    source: shop.icon
                    loaded: shop.iconLoaded
                }
                Text {
                    anchors.left: shopIcon.right
                    anchors.leftMargin: Theme.space3
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.space3
                    anchors.verticalCenter: parent.verticalCenter
                    text: shop.name
                    color: Theme.textPrimary
                    font.pixelSize: Theme.fontLabel
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                }
            }
        }

        // One shop's coupons
        Item {
            anchors.fill: parent
            anchors.margins: Theme.space4
            visible: root.view.level === "coupons"
            Text {
                id: shopName
                width: parent.width
                text: root.view.shopName
                color: Theme.brass
                font.pixelSize: Theme.fontHeadline
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            Text {
                anchors.top: shopName.bottom
                anchors.topMargin: Theme.space5
                width: parent.width
                visible: root.view.emptyVisible
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.view.emptyText
                color: Theme.textSecondary
                font.pixelSize: Theme.fontBody
            }
            ListView {
                id: coupons
                objectName: "couponList"
                anchors.top: shopName.bottom
                anchors.topMargin: Theme.space3
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                clip: true
                spacing: Theme.space2
                model: root.view.coupons
                delegate: Rectangle {
                    id: coupon
                    required property real couponId
                    required property string title
                    required property string label
                    required property string image
                    required property bool confirmShown
                    required property bool useShown
                    required property bool unusableShown
                    width: coupons.width
                    height: Theme.listRowHeight + Theme.space4
                    radius: Theme.radiusMedium
                    color: Theme.surface
                    opacity: coupon.unusableShown ? 0.6 : 1.0
                    Label {
                        id: couponLabel
                        anchors.left: parent.left
                        anchors.leftMargin: Theme.space3
                        anchors.verticalCenter: parent.verticalCenter
                        text: coupon.label
                    }
                    Text {
                        anchors.left: couponLabel.right
                        anchors.leftMargin: Theme.space3
                        anchors.right: action.left
                        anchors.rightMargin: Theme.space2
                        anchors.verticalCenter: parent.verticalCenter
                        text: coupon.title
                        color: Theme.textPrimary
                        font.pixelSize: Theme.fontBody
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                    }
                    Item {
                        id: action
                        anchors.right: parent.right
                        anchors.rightMargin: Theme.space2
                        anchors.verticalCenter: parent.verticalCenter
                        width: Theme.avatarSize + Theme.space5
                        height: Theme.touchTarget
                        TextButton {
                            objectName: "openCoupon" + coupon.couponId
                            anchors.fill: parent
                            visible: coupon.confirmShown
                            text: root.view.openText
                            color: Theme.brass
                            onClicked: root.view.invoke("openCoupon", [coupon.couponId])
                        }
                        Text {
                            anchors.centerIn: parent
                            visible: coupon.unusableShown
                            text: root.view.unusableText
                            color: Theme.textMuted
                            font.pixelSize: Theme.fontSmall
                        }
                    }
                }
            }
        }

        // The opened coupon
        Column {
            anchors.fill: parent
            anchors.margins: Theme.space5
            visible: root.view.level === "confirm"
            spacing: Theme.space4
            Rectangle {
                width: parent.width
                height: Theme.couponImageHeight
                radius: Theme.radiusLarge
                color: Theme.surface
                border.color: Theme.brass
                border.width: Theme.strokeStrong
                Image {
                    anchors.fill: parent
                    anchors.margins: Theme.space2
                    source: root.view.openedImage
                    fillMode: Image.PreserveAspectFit
                    visible: root.view.openedImage !== ""
                }
                Text {
                    anchors.centerIn: parent
                    visible: root.view.openedImage === ""
                    horizontalAlignment: Text.AlignHCenter
                    text: root.view.openedLabel
                    color: Theme.brass
                    font.pixelSize: Theme.fontDisplay
                    font.weight: Font.Black
                }
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.view.openedTitle
                color: Theme.textPrimary
                font.pixelSize: Theme.fontHeadline
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            PrimaryButton {
                objectName: "useCoupon"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.view.openedUseShown
                text: root.view.useText
                onClicked: root.view.invoke("use")
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                visible: root.view.openedUnusableShown
                text: root.view.unusableText
                color: Theme.textMuted
                font.pixelSize: Theme.fontLabel
                font.weight: Font.Bold
            }
        }
    }
}
