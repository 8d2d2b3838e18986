#pragma once
// The code editor's accessible object while no assistive technology listens.
//
// QScintilla's own accessible object, once it exists, converts the caret's byte position
// into a character count from the start of the text after every change of the screen: a
// pass over the whole text per key press. Qt creates it at the first text event even when
// nothing listens. The factory installed here answers first for the class it is given, with
// a plain editable-text object that reads nothing, while no assistive technology is active;
// when one is, QScintilla's object is made as before. When an assistive technology starts
// (or stops) listening, the objects made before are dropped and made anew.

// Installs the factory at the first call; each call adds a class name it answers for.
void AnswerAccessibleQuietlyFor(const char* className);
