#pragma once

// What the keyboard does the same on every screen of the console:
//  - Return and Enter press the focused button (a push or tool button, a menu row, a chip) as
//    Space does; a check box or radio button is a field, so Return there goes to its form;
//  - a scroll area without a name of its own is no stop of the Tab order: the controls in it are;
//  - a tab bar's scroll buttons are named in the interface's language.
//
//   installKeyboardRules();   // once, with the form guards (installFormGuards does it)

// Puts the rules on the whole program; asking again does nothing.
void installKeyboardRules();
