#pragma once
// Files dropped anywhere on a window reach the window itself. Without this a
// child that takes drops of its own, such as an edit field, would take the
// plain-text path that file managers send along with the file, and type it.
// Drags that offer URLs, as file managers do for files, pass over every child
// of the window to the window's own drag and drop handlers, which open the
// local files among them; drags of text alone still go to the child under the
// pointer. UI thread only.

class QWidget;

void RouteFileDropsToWindow(QWidget* window);
