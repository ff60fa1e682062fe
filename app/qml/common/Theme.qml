pragma Singleton
import QtQuick

// The one place for the app's look: colours, type scale, spacing and corner radii. Screens
// take every colour and size from here.
QtObject {
    // A night-time darts bar: deep ink background, board red and green, a brass highlight.
    readonly property color background: "#0B0F17"
    readonly property color backgroundRaised: "#121826"
    readonly property color surface: "#171E2D"
    readonly property color surfaceHigh: "#212A3D"
    readonly property color outline: "#2C3750"
    readonly property color primary: "#E63946"
    readonly property color primaryPressed: "#C22F3B"
    readonly property color secondary: "#1FA774"
    readonly property color brass: "#F2C14E"
    readonly property color cream: "#F4ECD8"
    readonly property color textPrimary: "#F5F7FA"
    readonly property color textSecondary: "#A3ADBD"
    readonly property color textMuted: "#6B7689"
    readonly property color textOnPrimary: "#FFFFFF"
    readonly property color scrim: "#B3000000"
    readonly property color scrimLight: "#66000000"

    // Noto Sans CJK draws Latin, Japanese, Chinese and Korean alike; the shell picks the
    // regional cut for the device language and makes it the application font.
    readonly property string fontFamily: Qt.application.font.family

    // Type scale, logical pixels.
    readonly property int fontDisplay: 32
    readonly property int fontTitle: 22
    readonly property int fontHeadline: 18
    readonly property int fontBody: 15
    readonly property int fontLabel: 16
    readonly property int fontCaption: 12

    // Spacing steps.
    readonly property int space1: 4
    readonly property int space2: 8
    readonly property int space3: 12
    readonly property int space4: 16
    readonly property int space5: 24
    readonly property int space6: 32
    readonly property int space7: 48

    // Corner radii.
    readonly property int radiusSmall: 8
    readonly property int radiusMedium: 14
    readonly property int radiusLarge: 22

    readonly property int buttonHeight: 54
    readonly property int headerHeight: 56
    // Room kept free at the top and bottom for a phone's status bar and gesture area.
    readonly property int safeTop: 24
    readonly property int safeBottom: 20
    readonly property int screenMargin: 24
}
