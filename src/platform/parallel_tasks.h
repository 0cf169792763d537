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

// What threads for RunTasks cost, as measured here: each one its start, the first use of
// its own memory and its end, about 80 microseconds, and all of them together some 110 more.
constexpr double kThreadSeconds = 80e-6, kTasksSeconds = 110e-6;

// The threads worth starting for work that takes serialSeconds on the calling thread and
// work(t) seconds on each of t threads: the t from 2 to most at which that and the threads'
// own cost take least, where it is less than serialSeconds; else 0.
int ThreadsWorthStarting(double serialSeconds, const std::function<double(int)>& work, int most);
