#pragma once
// A copy of the code editor's text taken a slice at a time (TSlicedCopy), for work that must
// not hold the window while it copies a long script.
#include <QMetaObject>

class TmwCustomEdit;
class TSlicedCopy;

// Cuts copy back at every insertion or deletion in editor, until the connection is dropped
// or the editor goes.
QMetaObject::Connection CutBackOnEdits(TmwCustomEdit& editor, TSlicedCopy& copy);
// Takes the next slice of the editor's text; true once the copy is whole.
bool TakeEditorSlice(const TmwCustomEdit& editor, TSlicedCopy& copy);
