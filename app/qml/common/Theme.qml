pragma Singleton
import QtQuick

// The one place for the app's look: colours, type scale, spacing, corner radii and the sizes
// of controls. Screens take every colour and size from here; what is left in them are ratios
// of a size named here.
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
    // Captions and quiet links: 5.9:1 on the background, 5.2:1 on a surface (AA wants 4.5).
    readonly property color textMuted: "#8490A3"
    readonly property color textOnPrimary: "#FFFFFF"
    // Text laid over a photograph (under a shade, so always light).
    readonly property color textOnImage: "#FFFFFF"
    readonly property color scrim: "#B3000000"
    readonly property color scrimLight: "#66000000"
    // The dimming under the user menu; the core sets its opacity.
    readonly property color scrimBase: "#000000"
    // A photograph's foot darkened so a name over it reads.
    readonly property color imageShade: "#B3000000"
    // The thin light rim of cards and badges, and the dark well behind an avatar.
    readonly property color rim: "#59FFFFFF"
    readonly property color avatarWell: "#59000000"
    // The drawn card faces' name and id bars.
    readonly property color sketchStrong: "#E6FFFFFF"
    readonly property color sketchFaint: "#8CFFFFFF"

    // The backdrop's gradient and the dartboard's dark bands.
    readonly property color backdropTop: "#182034"
    readonly property color backdropBottom: "#07090F"
    readonly property color boardRim: "#0E131D"
    readonly property color boardBandOuter: "#141A26"
    readonly property color boardBandInner: "#161D2B"

    // Noto Sans CJK draws Latin, Japanese, Chinese and Korean alike; the shell picks the
    // regional cut for the device language and makes it the application font, so no text
    // names a family.

    // Type scale, logical pixels.
    readonly property int fontFigure: 40   // the rating on the rank card
    readonly property int fontDisplay: 32
    readonly property int fontRank: 28     // the rank letters on their badge
    readonly property int fontGlyph: 26    // a symbol drawn as text (the heart)
    readonly property int fontTitle: 22
    readonly property int fontBadge: 20    // the toast's badge mark
    readonly property int fontHeadline: 18
    readonly property int fontLead: 16     // a lead paragraph, a dialog's message
    readonly property int fontLabel: 16
    readonly property int fontBody: 15
    readonly property int fontSmall: 13    // field captions, tab labels, notes
    readonly property int fontCaption: 12
    readonly property real trackingLabel: 0.4
    readonly property real trackingCaption: 0.8

    // Spacing steps.
    readonly property int space0: 2
    readonly property int space1: 4
    readonly property int space2: 8
    readonly property int space3: 12
    readonly property int space4: 16
    readonly property int space5: 24
    readonly property int space6: 32
    readonly property int space7: 48

    // Corner radii.
    readonly property int radiusTiny: 2
    readonly property int radiusSmall: 8
    readonly property int radiusMedium: 14
    readonly property int radiusLarge: 22

    // Line widths.
    readonly property real hairline: 1
    readonly property real strokeOutline: 1.5   // outlined buttons and the add-player ring
    readonly property real strokeStrong: 2      // a focused field, the board's rim
    readonly property real strokeSelected: 3    // the current player's ring
    readonly property real focusRing: 2         // the keyboard focus around a control
    readonly property real focusGap: 3          // between a control and its focus ring
    readonly property real iconStroke: 2.2      // the bars of the header icons

    // Controls. Every touch target is at least `touchMin` in both directions.
    readonly property int touchMin: 44
    readonly property int touchTarget: 48
    readonly property int buttonHeight: 54      // every pill button, in dialogs too
    readonly property int buttonWidth: 280
    readonly property int buttonNarrowWidth: 200
    readonly property int fieldHeight: 52
    readonly property int rowHeight: 48
    readonly property int iconSize: 22
    readonly property int indicatorWidth: 28    // the bar over the selected tab
    readonly property int indicatorHeight: 3
    readonly property int accentWidth: 56       // the red tab on top of a dialog
    readonly property int accentHeight: 4
    readonly property int dotSize: 12           // the new-message mark

    // Frame.
    readonly property int headerHeight: 56
    readonly property int footerHeight: 60
    // Room kept free at the top and bottom for a phone's status bar and gesture area.
    readonly property int safeTop: 24
    readonly property int safeBottom: 20
    readonly property int screenMargin: 24
    // The phone-sized window, and the smallest phone it still fits.
    readonly property int windowWidth: 390
    readonly property int windowHeight: 844
    readonly property int windowMinWidth: 320
    readonly property int windowMinHeight: 568
    readonly property int menuMaxWidth: 340
    readonly property int menuPeek: 56          // the screen left visible beside the open menu
    readonly property int toastHeight: 68
    readonly property int toastBadge: 40

    // Pictures and indicators.
    readonly property int avatarSize: 56
    readonly property int playerSlotHeight: 84  // an avatar with its name below
    readonly property int spinnerSmall: 32
    readonly property int spinnerMedium: 44
    readonly property int spinnerLarge: 52
    readonly property int busyPanel: 96
    readonly property int markSmall: 84         // the board over the sign-in form
    readonly property int markMedium: 150
    readonly property int markLarge: 240
    readonly property int logoMaxWidth: 320

    // The dashboard.
    readonly property int rankCardHeight: 140
    readonly property int rankBadgeWidth: 92
    readonly property int rankBadgeHeight: 56
    readonly property int statTileHeight: 70
    readonly property int friendsRowHeight: 56

    // Coupons, shop messages, friends and chat
    readonly property int listRowHeight: 75       // a friend, a shop, a coupon in its list
    readonly property int couponImageHeight: 150
    readonly property int statusMark: 14          // the dot of a friend's whereabouts
    readonly property int flagSize: 24
    readonly property int chatIcon: 36
    readonly property int chatTime: 44            // the time column beside a bubble
    readonly property int inputBarHeight: 64
    readonly property int unreadDot: 10
    readonly property int balloonWidth: 220
}
