// Independent tasks on several threads. RunTasks calls task(i) once for each i in
// [0, count): up to `threads` threads started for the call (no more than there are tasks)
// each take the next task not yet taken, in increasing i, while the calling thread waits,
// and RunTasks returns when every task has ended and the threads are joined. When the
// system starts none, or threads <= 0, the calling thread runs the tasks in order. A task
// must let no exception out: it keeps its own outcome.
#pragma once

#include <functional>

void RunTasks(int count, int threads, const std::function<void(int)>& task);

// Whether the calling thread is one that RunTasks started (work it does is a task's own).
bool InTaskThread();
