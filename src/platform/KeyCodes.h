// The codes of KeyDown and KeyUp: the mouse buttons and the keys as the window layer delivers them,
// numbered as Windows virtual keys so that buttons and keys share one code space. Letters and
// digits are their upper-case ASCII characters ('A', '7'). Plain constants; touches nothing.
#pragma once

// Bits that come with a key (the second parameter of PlatformKeyDown and PlatformKeyUp): the
// modifier keys held, and whether the key is held down long enough to repeat.
constexpr int ModifierShift = 1;
constexpr int ModifierControl = 2;
constexpr int ModifierAlt = 4;
constexpr int KeyRepeat = 8;

// Mouse buttons.
constexpr int ButtonLeft = 1;
constexpr int ButtonRight = 2;
constexpr int ButtonMiddle = 4;

// Editing and control keys.
constexpr int KeyBackspace = 8;
constexpr int KeyTab = 9;
constexpr int KeyEnter = 13; // both Return and the keypad's Enter
constexpr int KeyShift = 16; // either Shift
constexpr int KeyControl = 17;
constexpr int KeyAlt = 18;
constexpr int KeyPause = 19;
constexpr int KeyCapsLock = 20;
constexpr int KeyEscape = 27;
constexpr int KeySpace = 32;
constexpr int KeyPageUp = 33;
constexpr int KeyPageDown = 34;
constexpr int KeyEnd = 35;
constexpr int KeyHome = 36;
constexpr int KeyArrowLeft = 37;
constexpr int KeyArrowUp = 38;
constexpr int KeyArrowRight = 39;
constexpr int KeyArrowDown = 40;
constexpr int KeyInsert = 45;
constexpr int KeyDelete = 46;

// The keypad: digits KeyNumpad0 + n, then the operators.
constexpr int KeyNumpad0 = 96;
constexpr int KeyNumpadMultiply = 106;
constexpr int KeyNumpadPlus = 107;
constexpr int KeyNumpadMinus = 109;
constexpr int KeyNumpadPeriod = 110;
constexpr int KeyNumpadDivide = 111;

// Function keys: F1 to F12 are KeyF1 + 0 to 11.
constexpr int KeyF1 = 112;
constexpr int KeyF2 = 113;
constexpr int KeyF12 = 123;

// Punctuation of a US layout.
constexpr int KeySemicolon = 186;
constexpr int KeyEquals = 187;
constexpr int KeyComma = 188;
constexpr int KeyMinus = 189;
constexpr int KeyPeriod = 190;
constexpr int KeySlash = 191;
constexpr int KeyBackquote = 192;
constexpr int KeyLeftBracket = 219;
constexpr int KeyBackslash = 220;
constexpr int KeyRightBracket = 221;
constexpr int KeyQuote = 222;
