import QtQuick
import TorvCard.Common

// The play-data screen: a strip of page titles with its cursor, and the pages side by side,
// slid by the core (`strip` and `cursor` are in pages). A finished drag is handed to the core
// as a swipe, measured in page widths; the core decides whether it moves.
Item {
    id: root
    required property var view
    anchors.fill: parent

    readonly property real pageTop: Theme.safeTop + Theme.headerHeight + Theme.touchMin
    readonly property real pageBottom: Theme.footerHeight + Theme.safeBottom

    ScreenBackground {}

    // A caption over a value, as the stats pages show their averages.
    component Figure: Column {
        id: figure
        property string caption
        property string value
        property int size: Theme.fontTitle
        spacing: Theme.space0
        Accessible.role: Accessible.StaticText
        Accessible.name: figure.caption + " " + figure.value
        Text {
            width: parent.width
            text: figure.caption
            color: Theme.textSecondary
            font.pixelSize: Theme.fontCaption
            font.weight: Font.Bold
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            text: figure.value
            color: Theme.textPrimary
            font.pixelSize: figure.size
            font.weight: Font.Bold
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Theme.fontCaption
        }
    }

    // A small pill control inside a page.
    component Chip: ButtonBase {
        id: chip
        property bool on: false
        height: Theme.touchMin
        focusRadius: height / 2
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: chip.on ? Theme.primary : (chip.pressed ? Theme.surfaceHigh : Theme.surface)
            border.width: Theme.hairline
            border.color: chip.on ? Theme.primary : Theme.outline
        }
        Text {
            anchors.centerIn: parent
            width: parent.width - Theme.space3
            horizontalAlignment: Text.AlignHCenter
            text: chip.text
            color: chip.on ? Theme.textOnPrimary : Theme.textPrimary
            font.pixelSize: Theme.fontSmall
            font.weight: Font.Bold
            maximumLineCount: 2
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Theme.fontCaption
            elide: Text.ElideRight
        }
    }

    // The form line under a chart: where the games are heading, how steady, best and worst.
    component FormLine: Rectangle {
        id: form
        property string title
        property string trend
        property string spread
        property string range
        height: formColumn.implicitHeight + 2 * Theme.space3
        radius: Theme.radiusSmall
        color: Theme.surface
        border.color: Theme.outline
        border.width: Theme.hairline
        Accessible.role: Accessible.StaticText
        Accessible.name: form.title + ": " + form.trend + ". " + form.spread + ". " + form.range
        Column {
            id: formColumn
            anchors.fill: parent
            anchors.margins: Theme.space3
            spacing: Theme.space0
            Text { width: parent.width; text: form.title; color: Theme.brass; font.pixelSize: Theme.fontCaption; font.weight: Font.Bold }
            Text { width: parent.width; text: form.trend; color: Theme.textPrimary; font.pixelSize: Theme.fontBody; font.weight: Font.Bold; wrapMode: Text.WordWrap }
            Text { width: parent.width; text: form.spread; color: Theme.textSecondary; font.pixelSize: Theme.fontSmall; visible: text.length > 0 }
            Text { width: parent.width; text: form.range; color: Theme.textSecondary; font.pixelSize: Theme.fontSmall; visible: text.length > 0 }
        }
    }

    // One rate as a labelled slider (read-only: the core animates it).
    component RateBar: Item {
        id: rate
        property string label
        property real value
        property string valueText
        height: Theme.touchMin
        Accessible.role: Accessible.ProgressBar
        Accessible.name: rate.label + " " + rate.valueText
        Text {
            id: rateLabel
            anchors.left: parent.left
            anchors.top: parent.top
            width: parent.width * 0.6
            text: rate.label
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSmall
            elide: Text.ElideRight
        }
        Text {
            anchors.right: parent.right
            anchors.top: parent.top
            text: rate.valueText
            color: Theme.textPrimary
            font.pixelSize: Theme.fontSmall
            font.weight: Font.Bold
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Theme.space1
            height: Theme.space2
            radius: height / 2
            color: Theme.surfaceHigh
            Rectangle {
                width: Math.max(0, Math.min(1, rate.value / 100)) * parent.width
                height: parent.height
                radius: parent.radius
                color: Theme.secondary
            }
        }
    }

    // A panel that slides down over a page (`slide` 0 hidden ... 1 shown) and takes its touches.
    component SlidePanel: Rectangle {
        id: panel
        property real slide: 0
        property string title
        property string closeText
        signal closeRequested()
        default property alias content: panelBody.data
        width: parent.width
        height: parent.height
        y: (panel.slide - 1) * parent.height
        visible: panel.slide > 0.001
        color: Theme.backgroundRaised
        border.color: Theme.outline
        border.width: Theme.hairline
        MouseArea { anchors.fill: parent }  // the page under it takes no taps
        Text {
            id: panelTitle
            anchors.left: parent.left
            anchors.right: closeButton.left
            anchors.verticalCenter: closeButton.verticalCenter
            anchors.leftMargin: Theme.space4
            text: panel.title
            color: Theme.textPrimary
            font.pixelSize: Theme.fontHeadline
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
        TextButton {
            id: closeButton
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Theme.space2
            text: panel.closeText
            onClicked: panel.closeRequested()
        }
        Item {
            id: panelBody
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: closeButton.bottom
            anchors.bottom: parent.bottom
            anchors.margins: Theme.space4
        }
    }

    // The title strip and its cursor.
    Item {
        id: titleStrip
        anchors.left: parent.left
        anchors.right: parent.right
        y: Theme.safeTop + Theme.headerHeight
        height: Theme.touchMin
        clip: true
        readonly property real titleWidth: Math.max(Theme.touchMin * 2.4, width / 3)
        Item {
            id: titles
            height: parent.height
            x: titleStrip.width / 2 - titleStrip.titleWidth / 2 - root.view.cursor * titleStrip.titleWidth
            Repeater {
                model: root.view.titles
                ButtonBase {
                    required property int index
                    required property string title
                    x: index * titleStrip.titleWidth
                    width: titleStrip.titleWidth
                    height: titleStrip.height
                    text: title
                    accessibleRole: Accessible.PageTab
                    Accessible.selected: root.view.pageIndex === index
                    onClicked: root.view.invoke("selectPage", [index])
                    Text {
                        anchors.centerIn: parent
                        width: parent.width - Theme.space2
                        horizontalAlignment: Text.AlignHCenter
                        text: parent.title
                        color: root.view.pageIndex === parent.index ? Theme.textPrimary : Theme.textSecondary
                        font.pixelSize: Theme.fontSmall
                        font.weight: Font.Bold
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: Theme.fontCaption
                        elide: Text.ElideRight
                    }
                }
            }
        }
        Rectangle {
            objectName: "cursor"
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: titleStrip.titleWidth * 0.6
            height: Theme.indicatorHeight
            radius: height / 2
            color: Theme.primary
        }
    }

    // The numbers are the last saved ones until the server's come.
    Rectangle {
        id: savedNote
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: titleStrip.bottom
        height: root.view.fresh ? 0 : Theme.space5
        visible: !root.view.fresh
        color: Theme.surfaceHigh
        Accessible.role: Accessible.StaticText
        Accessible.name: root.view.savedNote
        Text {
            anchors.centerIn: parent
            width: parent.width - Theme.space4
            horizontalAlignment: Text.AlignHCenter
            text: root.view.savedNote
            color: Theme.brass
            font.pixelSize: Theme.fontCaption
            elide: Text.ElideRight
        }
    }

    // The pages.
    Item {
        id: pageArea
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: savedNote.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.pageBottom
        clip: true

        DragHandler {
            id: drag
            target: null
            onActiveChanged: {
                if (!active) root.view.invoke("swipe", [drag.translation.x / pageArea.width, drag.translation.y / pageArea.width]);
            }
        }

        Item {
            id: strip
            objectName: "pageStrip"
            height: parent.height
            width: parent.width * 7
            x: -root.view.strip * pageArea.width

            // Rating and rank.
            Item {
                x: 0
                width: pageArea.width
                height: pageArea.height
                Column {
                    anchors.fill: parent
                    anchors.margins: Theme.space4
                    spacing: Theme.space4
                    Rectangle {
                        objectName: "ratingMeter"
                        width: parent.width
                        height: Theme.rankCardHeight
                        radius: Theme.radiusLarge
                        color: Theme.backgroundRaised
                        border.color: Theme.outline
                        border.width: Theme.hairline
                        Accessible.role: Accessible.StaticText
                        Accessible.name: root.view.ratingRank + " " + root.view.ratingScore80
                        Text {
                            anchors.left: parent.left
                            anchors.top: parent.top
                            anchors.margins: Theme.space4
                            text: root.view.ratingRank
                            color: Theme.cream
                            font.pixelSize: Theme.fontFigure
                            font.weight: Font.Black
                        }
                        Text {
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.margins: Theme.space4
                            text: root.view.ratingScore80
                            color: Theme.textPrimary
                            font.pixelSize: Theme.fontDisplay
                            font.weight: Font.Bold
                        }
                        // The meter: its track, and the fill in the rank's colours.
                        Rectangle {
                            id: meterTrack
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            anchors.margins: Theme.space4
                            height: Theme.space3
                            radius: height / 2
                            color: Theme.surfaceHigh
                            Rectangle {
                                width: meterTrack.width * root.view.ratingMeter * root.view.ratingFill
                                height: parent.height
                                radius: parent.radius
                                gradient: Gradient {
                                    orientation: Gradient.Horizontal
                                    GradientStop { position: 0.0; color: root.view.ratingStart }
                                    GradientStop { position: 1.0; color: root.view.ratingEnd }
                                }
                            }
                        }
                    }
                    Row {
                        width: parent.width
                        spacing: Theme.space4
                        Figure { width: (parent.width - Theme.space4) / 2; caption: "80%"; value: root.view.ratingScore80 }
                        Figure { width: (parent.width - Theme.space4) / 2; caption: "100%"; value: root.view.ratingScore100 }
                    }
                    SecondaryButton {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: root.view.capRankList
                        onClicked: root.view.invoke("ratingOpenList", [])
                    }
                }
                SlidePanel {
                    slide: root.view.ratingListSlide
                    title: root.view.capRankList + (root.view.ratingPanel100 ? " · 100%" : " · 80%")
                    closeText: root.view.capClose
                    onCloseRequested: root.view.invoke("ratingCloseList", [])
                    Column {
                        anchors.fill: parent
                        spacing: Theme.space1
                        Row {
                            spacing: Theme.space2
                            Chip { width: Theme.touchMin * 2; text: "80%"; visible: root.view.ratingPanel100; onClicked: root.view.invoke("ratingShow80", []) }
                            Chip { width: Theme.touchMin * 2; text: "100%"; visible: !root.view.ratingPanel100; onClicked: root.view.invoke("ratingShow100", []) }
                        }
                        Repeater {
                            model: root.view.ratingBands
                            Rectangle {
                                required property string rank
                                required property string from
                                required property bool current
                                width: parent.width
                                height: Theme.space6
                                radius: Theme.radiusSmall
                                color: current ? Theme.surfaceHigh : "transparent"
                                Accessible.role: Accessible.StaticText
                                Accessible.name: rank + " " + from
                                Text { anchors.left: parent.left; anchors.leftMargin: Theme.space3; anchors.verticalCenter: parent.verticalCenter; text: parent.rank; color: Theme.textPrimary; font.pixelSize: Theme.fontBody; font.weight: Font.Bold }
                                Text { anchors.right: parent.right; anchors.rightMargin: Theme.space3; anchors.verticalCenter: parent.verticalCenter; text: parent.from; color: Theme.textSecondary; font.pixelSize: Theme.fontBody }
                            }
                        }
                    }
                }
            }

            // Zero-one stats.
            Item {
                x: pageArea.width
                width: pageArea.width
                height: pageArea.height
                Column {
                    anchors.fill: parent
                    anchors.margins: Theme.space4
                    spacing: Theme.space2
                    Row {
                        id: zoHead
                        width: parent.width
                        spacing: Theme.space3
                        Figure { width: parent.width * 0.3; caption: root.view.capLatest30 + " 80%"; value: root.view.zoAvg80 }
                        Figure { width: parent.width * 0.2; caption: "100%"; value: root.view.zoAvg100 }
                        SecondaryButton { width: parent.width * 0.5 - 2 * Theme.space3; height: Theme.touchMin; text: root.view.capGameList; onClicked: root.view.invoke("zoOpenList", []) }
                    }
                    Row {
                        id: zoChips
                        width: parent.width
                        spacing: Theme.space2
                        Chip { width: (parent.width - 2 * Theme.space2) / 3; height: Theme.touchMin + Theme.space4; text: "1-10\n" + root.view.zoWin80_1 + " " + root.view.zoWin100_1; on: root.view.zoWindow === 0; onClicked: root.view.invoke("zoSelectWindow", [0]) }
                        Chip { width: (parent.width - 2 * Theme.space2) / 3; height: Theme.touchMin + Theme.space4; text: "11-20\n" + root.view.zoWin80_11 + " " + root.view.zoWin100_11; on: root.view.zoWindow === 1; onClicked: root.view.invoke("zoSelectWindow", [1]) }
                        Chip { width: (parent.width - 2 * Theme.space2) / 3; height: Theme.touchMin + Theme.space4; text: "21-30\n" + root.view.zoWin80_21 + " " + root.view.zoWin100_21; on: root.view.zoWindow === 2; onClicked: root.view.invoke("zoSelectWindow", [2]) }
                    }
                    LineChart {
                        objectName: "zoChart80"
                        width: parent.width
                        height: (parent.height - Theme.space2 * 4 - zoHead.height - zoChips.height - zoForm.height) / 2
                        caption: "80% PPR"
                        points: root.view.zoChart80
                        axisLeft: root.view.zoChart80AxisLeft
                        axisRight: root.view.zoChart80AxisRight
                        yMax: root.view.zoChartMax
                    }
                    LineChart {
                        width: parent.width
                        height: (parent.height - Theme.space2 * 4 - zoHead.height - zoChips.height - zoForm.height) / 2
                        caption: "100% PPR"
                        lineColor: Theme.brass
                        points: root.view.zoChart100
                        axisLeft: root.view.zoChart100AxisLeft
                        axisRight: root.view.zoChart100AxisRight
                        yMax: root.view.zoChartMax
                    }
                    FormLine { id: zoForm; width: parent.width; title: root.view.capForm; trend: root.view.zoFormTrend; spread: root.view.zoFormSpread; range: root.view.zoFormRange }
                }
                SlidePanel {
                    slide: root.view.zoListSlide
                    title: root.view.capGameList
                    closeText: root.view.capClose
                    onCloseRequested: root.view.invoke("zoCloseList", [])
                    ListView {
                        id: zoList
                        anchors.fill: parent
                        clip: true
                        model: root.view.zoRows
                        delegate: Row {
                            required property string game
                            required property string v80
                            required property string v100
                            width: zoList.width
                            height: Theme.space5
                            Text { width: parent.width / 3; text: parent.game; color: Theme.textSecondary; font.pixelSize: Theme.fontSmall }
                            Text { width: parent.width / 3; text: parent.v80; color: Theme.textPrimary; font.pixelSize: Theme.fontSmall; horizontalAlignment: Text.AlignRight }
                            Text { width: parent.width / 3; text: parent.v100; color: Theme.textPrimary; font.pixelSize: Theme.fontSmall; horizontalAlignment: Text.AlignRight }
                        }
                    }
                }
            }

            // Cricket stats.
            Item {
                x: pageArea.width * 2
                width: pageArea.width
                height: pageArea.height
                Column {
                    anchors.fill: parent
                    anchors.margins: Theme.space4
                    spacing: Theme.space2
                    Row {
                        id: crHead
                        width: parent.width
                        spacing: Theme.space3
                        Figure { width: parent.width * 0.3; caption: root.view.capLatest30 + " 80%"; value: root.view.crAvg80 }
                        Figure { width: parent.width * 0.2; caption: "100%"; value: root.view.crAvg100 }
                        SecondaryButton { width: parent.width * 0.5 - 2 * Theme.space3; height: Theme.touchMin; text: root.view.capGameList; onClicked: root.view.invoke("crOpenList", []) }
                    }
                    Row {
                        id: crChips
                        width: parent.width
                        spacing: Theme.space2
                        Chip { width: (parent.width - 2 * Theme.space2) / 3; height: Theme.touchMin + Theme.space4; text: "1-10\n" + root.view.crWin80_1 + " " + root.view.crWin100_1; on: root.view.crWindow === 0; onClicked: root.view.invoke("crSelectWindow", [0]) }
                        Chip { width: (parent.width - 2 * Theme.space2) / 3; height: Theme.touchMin + Theme.space4; text: "11-20\n" + root.view.crWin80_11 + " " + root.view.crWin100_11; on: root.view.crWindow === 1; onClicked: root.view.invoke("crSelectWindow", [1]) }
                        Chip { width: (parent.width - 2 * Theme.space2) / 3; height: Theme.touchMin + Theme.space4; text: "21-30\n" + root.view.crWin80_21 + " " + root.view.crWin100_21; on: root.view.crWindow === 2; onClicked: root.view.invoke("crSelectWindow", [2]) }
                    }
                    LineChart {
                        width: parent.width
                        height: (parent.height - Theme.space2 * 4 - crHead.height - crChips.height - crForm.height) / 2
                        caption: "80% MPR"
                        points: root.view.crChart80
                        axisLeft: root.view.crChart80AxisLeft
                        axisRight: root.view.crChart80AxisRight
                        yMax: root.view.crChartMax
                    }
                    LineChart {
                        width: parent.width
                        height: (parent.height - Theme.space2 * 4 - crHead.height - crChips.height - crForm.height) / 2
                        caption: "100% MPR"
                        lineColor: Theme.brass
                        points: root.view.crChart100
                        axisLeft: root.view.crChart100AxisLeft
                        axisRight: root.view.crChart100AxisRight
                        yMax: root.view.crChartMax
                    }
                    FormLine { id: crForm; width: parent.width; title: root.view.capForm; trend: root.view.crFormTrend; spread: root.view.crFormSpread; range: root.view.crFormRange }
                }
                SlidePanel {
                    slide: root.view.crListSlide
                    title: root.view.capGameList
                    closeText: root.view.capClose
                    onCloseRequested: root.view.invoke("crCloseList", [])
                    ListView {
                        id: crList
                        anchors.fill: parent
                        clip: true
                        model: root.view.crRows
                        delegate: Row {
                            required property string game
                            required property string v80
                            required property string v100
                            width: crList.width
                            height: Theme.space5
                            Text { width: parent.width / 3; text: parent.game; color: Theme.textSecondary; font.pixelSize: Theme.fontSmall }
                            Text { width: parent.width / 3; text: parent.v80; color: Theme.textPrimary; font.pixelSize: Theme.fontSmall; horizontalAlignment: Text.AlignRight }
                            Text { width: parent.width / 3; text: parent.v100; color: Theme.textPrimary; font.pixelSize: Theme.fontSmall; horizontalAlignment: Text.AlignRight }
                        }
                    }
                }
            }

            // Zero-one analysis.
            Item {
                x: pageArea.width * 3
                width: pageArea.width
                height: pageArea.height
                Column {
                    anchors.fill: parent
                    anchors.margins: Theme.space4
                    spacing: Theme.space1
                    Repeater {
                        model: root.view.zoaSliders
                        RateBar {
                            required property var model
                            width: parent.width
                            label: model.label
                            value: model.value
                            valueText: model.text
                        }
                    }
                    TextButton { text: root.view.capHelp; onClicked: root.view.invoke("zoaOpenHelp", []) }
                }
                Rectangle {
                    anchors.fill: parent
                    visible: root.view.zoaHelpOpen
                    color: Theme.backgroundRaised
                    MouseArea { anchors.fill: parent }
                    Column {
                        anchors.fill: parent
                        anchors.margins: Theme.space4
                        spacing: Theme.space3
                        Text { width: parent.width; text: root.view.helpTitle; color: Theme.textPrimary; font.pixelSize: Theme.fontHeadline; font.weight: Font.Bold; wrapMode: Text.WordWrap }
                        Text { width: parent.width; text: root.view.help01Text; color: Theme.textSecondary; font.pixelSize: Theme.fontBody; wrapMode: Text.WordWrap }
                    }
                }
            }

            // Cricket analysis.
            Item {
                x: pageArea.width * 4
                width: pageArea.width
                height: pageArea.height
                Column {
                    anchors.fill: parent
                    anchors.margins: Theme.space4
                    spacing: Theme.space1
                    Repeater {
                        model: root.view.craSliders
                        RateBar {
                            required property var model
                            width: parent.width
                            label: model.label
                            value: model.value
                            valueText: model.text
                        }
                    }
                    Text { text: root.view.capMarks; color: Theme.textSecondary; font.pixelSize: Theme.fontCaption; font.weight: Font.Bold; topPadding: Theme.space2 }
                    Grid {
                        width: parent.width
                        columns: 5
                        spacing: Theme.space1
                        Repeater {
                            model: root.view.craMarks
                            Rectangle {
                                required property string label
                                required property string text
                                width: (parent.width - 4 * Theme.space1) / 5
                                height: Theme.touchMin + Theme.space3
                                radius: Theme.radiusSmall
                                color: Theme.surface
                                Accessible.role: Accessible.StaticText
                                Accessible.name: label + " " + text
                                Text { anchors.horizontalCenter: parent.horizontalCenter; y: Theme.space1; text: parent.label; color: Theme.brass; font.pixelSize: Theme.fontLabel; font.weight: Font.Bold }
                                Text { anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; anchors.bottomMargin: Theme.space1; text: parent.text; color: Theme.textPrimary; font.pixelSize: Theme.fontCaption }
                            }
                        }
                    }
                    TextButton { text: root.view.capHelp; onClicked: root.view.invoke("craOpenHelp", []) }
                }
                Rectangle {
                    anchors.fill: parent
                    visible: root.view.craHelpOpen
                    color: Theme.backgroundRaised
                    MouseArea { anchors.fill: parent }
                    Column {
                        anchors.fill: parent
                        anchors.margins: Theme.space4
                        spacing: Theme.space3
                        Text { width: parent.width; text: root.view.helpTitle; color: Theme.textPrimary; font.pixelSize: Theme.fontHeadline; font.weight: Font.Bold; wrapMode: Text.WordWrap }
                        Text { width: parent.width; text: root.view.helpCrText; color: Theme.textSecondary; font.pixelSize: Theme.fontBody; wrapMode: Text.WordWrap }
                    }
                }
            }

            // Awards.
            Item {
                x: pageArea.width * 5
                width: pageArea.width
                height: pageArea.height
                Column {
                    anchors.fill: parent
                    anchors.margins: Theme.space4
                    spacing: Theme.space3
                    Row {
                        spacing: Theme.space2
                        Chip { width: Theme.touchMin * 2.5; text: root.view.capAwards; on: root.view.awardShown; accessibleRole: Accessible.CheckBox; onClicked: root.view.invoke("awardToggle", [!root.view.awardShown]) }
                        Chip { width: Theme.touchMin * 2.5; text: root.view.capHitAwards; on: root.view.hitAwardShown; accessibleRole: Accessible.CheckBox; onClicked: root.view.invoke("hitAwardToggle", [!root.view.hitAwardShown]) }
                    }
                    BarChart {
                        width: parent.width
                        height: (parent.height - Theme.touchMin - Theme.space3 * 2) / 2
                        visible: root.view.awardShown
                        caption: root.view.capAwards
                        bars: root.view.awardBars
                        labels: root.view.awards
                        axisMax: root.view.awardAxis
                    }
                    BarChart {
                        width: parent.width
                        height: (parent.height - Theme.touchMin - Theme.space3 * 2) / 2
                        visible: root.view.hitAwardShown
                        caption: root.view.capHitAwards
                        barColor: Theme.secondary
                        bars: root.view.hitAwardBars
                        labels: root.view.hitAwards
                        axisMax: root.view.hitAwardAxis
                    }
                }
            }

            // Practice games.
            Item {
                x: pageArea.width * 6
                width: pageArea.width
                height: pageArea.height
                Grid {
                    anchors.fill: parent
                    anchors.margins: Theme.space4
                    columns: 3
                    spacing: Theme.space2
                    Repeater {
                        model: root.view.games
                        ButtonBase {
                            id: gameButton
                            required property string name
                            required property string best
                            required property string average
                            width: (parent.width - 2 * Theme.space2) / 3
                            height: (parent.height - 2 * Theme.space2) / 3
                            text: name
                            accessibleName: name + ", " + root.view.capBest + " " + best + ", " + root.view.capAverage + " " + average
                            onClicked: root.view.invoke("gameOpenHistory", [gameButton.name])
                            Rectangle {
                                anchors.fill: parent
                                radius: Theme.radiusMedium
                                color: gameButton.pressed ? Theme.surfaceHigh : Theme.surface
                                border.color: Theme.outline
                                border.width: Theme.hairline
                            }
                            Column {
                                anchors.centerIn: parent
                                width: parent.width - Theme.space3
                                spacing: Theme.space1
                                Text { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: gameButton.name; color: Theme.cream; font.pixelSize: Theme.fontSmall; font.weight: Font.Bold; fontSizeMode: Text.HorizontalFit; minimumPixelSize: Theme.fontCaption }
                                Text { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: root.view.capBest; color: Theme.textMuted; font.pixelSize: Theme.fontCaption }
                                Text { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: gameButton.best; color: Theme.textPrimary; font.pixelSize: Theme.fontLabel; font.weight: Font.Bold; fontSizeMode: Text.HorizontalFit; minimumPixelSize: Theme.fontCaption }
                                Text { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: root.view.capAverage; color: Theme.textMuted; font.pixelSize: Theme.fontCaption }
                                Text { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: gameButton.average; color: Theme.textSecondary; font.pixelSize: Theme.fontSmall; fontSizeMode: Text.HorizontalFit; minimumPixelSize: Theme.fontCaption }
                            }
                        }
                    }
                }
                SlidePanel {
                    slide: root.view.historySlide
                    title: root.view.historyTitle
                    closeText: root.view.capClose
                    onCloseRequested: root.view.invoke("gameCloseHistory", [])
                    Column {
                        anchors.fill: parent
                        spacing: Theme.space2
                        LineChart {
                            width: parent.width
                            height: parent.height * 0.36
                            caption: root.view.historyTitle
                            decimals: 0
                            points: root.view.historyChart
                            axisLeft: 30
                            axisRight: 1
                            yMax: root.view.historyMax
                        }
                        FormLine { width: parent.width; title: root.view.capForm; trend: root.view.historyFormTrend; spread: root.view.historyFormSpread; range: root.view.historyFormRange }
                        Grid {
                            width: parent.width
                            columns: 6
                            spacing: Theme.space1
                            Repeater {
                                model: root.view.historyRows
                                Column {
                                    required property string game
                                    required property string score
                                    width: (parent.width - 5 * Theme.space1) / 6
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: root.view.capGame + " " + game + ": " + score
                                    Text { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: parent.game; color: Theme.textMuted; font.pixelSize: Theme.fontCaption }
                                    Text { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: parent.score; color: Theme.textPrimary; font.pixelSize: Theme.fontSmall; font.weight: Font.Bold; fontSizeMode: Text.HorizontalFit; minimumPixelSize: Theme.fontCaption }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
