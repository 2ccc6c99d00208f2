/*
 * Carries messages between threads through one queue per thread. A send to the caller's own window
 * calls its procedure directly; one to another thread goes into that thread's inbox, where
 * handle_sent runs it when the thread looks for messages or waits in a send of its own. finish
 * then stores the result and wakes the sender. Posted messages and input lie in separate lists
 * until take picks one for get, and the program passes it on to translate and dispatch. Activation
 * steps share the inbox and use gates to keep their order across threads.
 */
#include "user/messenger.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "base/text.h"
#include "kernel/kernel.h"
#include "user/key_map.h"
#include "user/window_manager.h"

namespace kp::user {

namespace {

// Keeps a thread object alive while a sender waits on it.
std::shared_ptr<kernel::Thread> shared_thread(kernel::Thread* t) {
  // Null means the process no longer lists the thread; send then fails instead of waiting on it.
  for (auto& s : t->process()->threads())
    if (s.get() == t) return s;
  return nullptr;
}

// A range of 0 to 0 means no filter; otherwise both ends are included.
bool in_range(UINT msg, UINT min, UINT max) { return (min == 0 && max == 0) || (msg >= min && msg <= max); }

}  // namespace

// --- Queues ---

ThreadQueue& Messenger::queue_of(kernel::Thread& t) {
  // A thread gets its queue the first time something needs it.
  auto& slot = queues_[t.id()];
  if (!slot) slot = std::make_unique<ThreadQueue>(t, t.id(), t.process()->id());
  return *slot;
}

ThreadQueue* Messenger::find_queue(std::uint32_t tid) const {
  auto it = queues_.find(tid);
  return it == queues_.end() ? nullptr : it->second.get();
}

ThreadQueue* Messenger::own_queue() {
  kernel::Thread* t = kernel::current_thread();
  return t ? &queue_of(*t) : nullptr;
}

void Messenger::remove_queue(std::uint32_t tid) {
  auto it = queues_.find(tid);
  if (it == queues_.end()) return;
  // The queue leaves the map before its messages are finished, so a lookup made meanwhile cannot
  // find the dying queue.
  std::unique_ptr<ThreadQueue> q = std::move(it->second);
  queues_.erase(it);
  // Waiting senders hear back; the steps after dropped ones go on.
  for (auto& sm : q->inbox) {
    sm->started = true;
    finish(*sm, 0);
  }
}

// --- Sending ---

LRESULT Messenger::call(Window& w, UINT msg, WPARAM wp, LPARAM lp) {
  // The procedure may destroy its own window; this hold keeps the object alive until the call
  // returns.
  auto keep = wm_.table().hold(w.handle);
  WNDPROC proc = w.proc ? w.proc : &DefWindowProcW;
  return proc(w.handle, msg, wp, lp);
}

void Messenger::finish(SentMessage& sm, LRESULT result) {
  // A message is finished once; a later call must not overwrite the result or copy the text again.
  if (sm.done) return;
  sm.result = result;
  // The reply buffer belongs to the sender and may be gone once the sender has stopped waiting.
  if (sm.reply_buffer && !sm.abandoned) {
    const std::size_t n = std::min<std::size_t>(sm.text.size(), static_cast<std::size_t>(sm.wparam));
    if (n > 0) std::memcpy(sm.reply_buffer, sm.text.data(), n * sizeof(WCHAR));
  }
  sm.done = true;
  sm.replied.wake_waiters();
  if (sm.gate) {
    // The gate opens even when the step was dropped, and the next step's thread is woken to look
    // at its inbox again.
    sm.gate->open = true;
    if (ThreadQueue* next = find_queue(sm.gate->next_tid)) next->sent_arrived.wake_waiters();
  }
}

std::optional<std::int64_t> Messenger::step_deadline(const ThreadQueue& q) const {
  if (q.inbox.empty()) return std::nullopt;
  const SentMessage& front = *q.inbox.front();
  // Only a step at the head of the inbox can hold things up, and only while its predecessor's gate
  // is closed.
  if (!front.after || front.after->open) return std::nullopt;
  return front.wait_until;
}

std::int64_t Messenger::wake_at(const ThreadQueue& q, std::int64_t deadline) const {
  const auto step = step_deadline(q);
  if (!step) return deadline;
  // A negative deadline means no limit. With a step due at 500, a deadline of -1 gives 500 and one
  // of 300 stays 300.
  return deadline < 0 ? *step : std::min(deadline, *step);
}

void Messenger::abandon(const std::shared_ptr<SentMessage>& sm, std::uint32_t receiver_tid) {
  // The flag matters for a message already running: it has left the inbox and cannot be recalled,
  // but finish will no longer write to the sender's buffer.
  sm->abandoned = true;
  if (sm->started) return;
  if (ThreadQueue* q = find_queue(receiver_tid)) {
    auto& inbox = q->inbox;
    inbox.erase(std::remove(inbox.begin(), inbox.end(), sm), inbox.end());
  }
}

// Across threads this queues the message and blocks until it is done, the receiver ends, the
// sender is terminated or the time runs out. While waiting, the sender keeps serving its own
// inbox, so two threads sending to each other do not lock up.
bool Messenger::send(HWND h, UINT msg, WPARAM wp, LPARAM lp, std::int64_t timeout_ms, LRESULT& result) {
  result = 0;
  wm_.reap_finished_threads();
  auto w = wm_.table().hold(h);
  if (!w) {
    kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  kernel::Thread* self = kernel::current_thread();
  if (self == w->thread) {
    result = call(*w, msg, wp, lp);
    return true;
  }
  // Nothing outside the device can wait for a window procedure.
  if (!self) return false;

  auto sm = std::make_shared<SentMessage>();
  sm->hwnd = h;
  sm->message = msg;
  sm->wparam = wp;
  sm->lparam = lp;
  sm->sender = self;
  if (msg == WM_COPYDATA && lp) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    // The payload is copied into the message, which the receiver holds while it runs. The data
    // thus stays valid even if the sender times out and reuses its memory.
    sm->copy = *cds;
    if (cds->lpData && cds->cbData > 0) {
      sm->data.resize(cds->cbData);
      std::memcpy(sm->data.data(), cds->lpData, cds->cbData);
      sm->copy.lpData = sm->data.data();
    } else {
      sm->copy.lpData = nullptr;
      sm->copy.cbData = 0;
    }
    sm->lparam = reinterpret_cast<LPARAM>(&sm->copy);
  } else if (msg == WM_SETTEXT && lp) {
    sm->text = std::u16string(text::view(reinterpret_cast<LPCWSTR>(lp)));
    sm->lparam = reinterpret_cast<LPARAM>(sm->text.c_str());
  } else if (msg == WM_GETTEXT && lp && wp > 0) {
    sm->text.assign(std::min<WPARAM>(wp, 1u << 20), u'\0');
    // The receiver writes into the message's own text; finish copies that back while the sender
    // still waits.
    sm->reply_buffer = reinterpret_cast<WCHAR*>(lp);
    sm->lparam = reinterpret_cast<LPARAM>(sm->text.data());
  }

  auto receiver = shared_thread(w->thread);
  const std::uint32_t receiver_tid = w->tid;
  if (!receiver || receiver->finished() || !w->queue) return false;
  w->queue->add_sent(sm);
  // Holding the window through the wait would keep it alive after its destruction.
  w.reset();

  kernel::Kernel& k = wm_.kernel();
  ThreadQueue& own = queue_of(*self);
  // Milliseconds become nanoseconds: 250 adds 250,000,000 to the clock. A negative timeout waits
  // without limit.
  const std::int64_t deadline = timeout_ms < 0 ? -1 : k.now_ns() + timeout_ms * 1'000'000;
  while (!sm->done) {
    handle_sent(own);
    if (sm->done) break;
    // A finished thread will not answer, so waiting on would last forever without a timeout.
    if (receiver->finished()) {
      abandon(sm, receiver_tid);
      return false;
    }
    // The sender wakes for messages sent to itself, for the reply, and for the end of the
    // receiver.
    kernel::Waitable* on[] = {&own.sent_arrived, &sm->replied, receiver.get()};
    const kernel::WaitResult r = k.scheduler().block(*self, on, wake_at(own, deadline));
    if (sm->done) break;
    if (r == kernel::WaitResult::Terminated) {
      // The message is given up before unwinding, which may leave this function and the caller's
      // buffers behind.
      abandon(sm, receiver_tid);
      k.unwind_if_terminated(r);
      return false;
    }
    // The block may have ended early for a waiting step in the sender's own inbox, so the clock
    // decides whether the sender's time is really up.
    if (r == kernel::WaitResult::Timeout && deadline >= 0 && k.now_ns() >= deadline) {
      abandon(sm, receiver_tid);
      kernel::set_last_error(ERROR_TIMEOUT);
      return false;
    }
  }
  result = sm->result;
  return true;
}

LRESULT Messenger::deliver(Window& w, UINT msg, WPARAM wp, LPARAM lp) {
  if (kernel::current_thread() == w.thread) return call(w, msg, wp, lp);
  // From another thread the message is only queued; the 0 returned is not the procedure's answer.
  notify(w.handle, msg, wp, lp);
  return 0;
}

bool Messenger::notify(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = wm_.table().get(h);
  if (!w) {
    kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (kernel::current_thread() == w->thread) {
    call(*w, msg, wp, lp);
    return true;
  }
  if (!w->queue || w->thread->finished()) return false;
  // No sender is set, so nobody waits and in_send does not count it. Unlike in send, a pointer in
  // lp is passed on without copying what it points to.
  auto sm = std::make_shared<SentMessage>();
  sm->hwnd = h;
  sm->message = msg;
  sm->wparam = wp;
  sm->lparam = lp;
  w->queue->add_sent(std::move(sm));
  return true;
}

// Runs or queues the steps so that each waits for the one before. With steps for the caller's
// thread, then threads 2 and 3, the first runs at once, the second is queued freely, and the third
// waits for the second's gate.
void Messenger::run_chain(std::deque<Step> steps) {
  std::shared_ptr<StepGate> before;
  for (Step& step : steps) {
    Window* w = wm_.table().get(step.window);
    if (!w || w->destroying) continue;
    // Once a step has been queued, later ones are queued too, even for the caller's own thread, or
    // they would overtake it.
    if (!before && kernel::current_thread() == w->thread) {
      step.fn();
      continue;
    }
    if (!w->queue || w->thread->finished()) continue;
    auto sm = std::make_shared<SentMessage>();
    sm->hwnd = w->handle;
    sm->action = std::move(step.fn);
    sm->after = before;
    // The patience limit keeps a stuck thread from blocking the chain: after it, the step runs
    // without its predecessor.
    sm->wait_until = wm_.kernel().now_ns() + kStepPatienceMs * 1'000'000;
    sm->gate = std::make_shared<StepGate>();
    sm->gate->owner_tid = w->tid;
    // Tells finish which thread to wake when the earlier step is done.
    if (before) before->next_tid = w->tid;
    before = sm->gate;
    w->queue->add_sent(std::move(sm));
  }
}

// --- Posting ---

MSG Messenger::make_msg(HWND h, UINT msg, WPARAM wp, LPARAM lp) const {
  MSG m{};
  m.hwnd = h;
  m.message = msg;
  m.wParam = wp;
  m.lParam = lp;
  // The time in milliseconds and the cursor position are those of the moment the message is made,
  // not of its retrieval.
  m.time = static_cast<DWORD>(wm_.kernel().now_ns() / 1'000'000);
  m.pt = wm_.input().cursor();
  return m;
}

bool Messenger::post(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  wm_.reap_finished_threads();
  if (!h) {
    ThreadQueue* q = own_queue();
    if (!q) return false;
    q->add_posted(make_msg(nullptr, msg, wp, lp));
    return true;
  }
  if (h == HWND_BROADCAST) {
    // The loop walks a copy, because each inner post reaps finished threads, which may change the
    // list.
    for (HWND top : std::vector<HWND>(wm_.table().top_level())) post(top, msg, wp, lp);
    return true;
  }
  Window* w = wm_.table().get(h);
  if (!w) {
    kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (!w->queue || w->thread->finished()) return false;
  w->queue->add_posted(make_msg(h, msg, wp, lp));
  return true;
}

bool Messenger::post_thread(std::uint32_t tid, UINT msg, WPARAM wp, LPARAM lp) {
  wm_.reap_finished_threads();
  ThreadQueue* q = find_queue(tid);
  if (!q) {
    // A thread that has not touched its queue yet still gets one.
    for (auto& p : wm_.kernel().processes())
      for (auto& t : p->threads())
        if (t->id() == tid && !t->finished()) q = &queue_of(*t);
  }
  if (!q) {
    kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return false;
  }
  q->add_posted(make_msg(nullptr, msg, wp, lp));
  return true;
}

bool Messenger::post_input(Window& w, UINT msg, WPARAM wp, LPARAM lp) {
  if (!w.queue || w.thread->finished()) return false;
  w.queue->add_input(make_msg(w.handle, msg, wp, lp));
  return true;
}

void Messenger::post_quit(int code) {
  if (ThreadQueue* q = own_queue()) {
    // Quitting is a flag, not a queued message, so take reports it only after matching posted
    // messages and input are used up.
    q->quit = true;
    q->quit_code = code;
    q->poke();
  }
}

// --- Receiving ---

void Messenger::handle_sent(ThreadQueue& q) {
  // A procedure can send or fetch messages and so come back into this function; the inbox is
  // therefore examined afresh on every turn.
  while (!q.inbox.empty()) {
    auto next = q.inbox.begin();
    // A step whose predecessor has not run yet holds up what came after it,
    // except what the predecessor's thread sends and waits for: that thread
    // cannot run the step before it has its answer.
    if (auto until = step_deadline(q); until && wm_.kernel().now_ns() < *until) {
      const std::uint32_t owner = q.inbox.front()->after->owner_tid;
      next = std::find_if(next + 1, q.inbox.end(), [&](const std::shared_ptr<SentMessage>& m) {
        return m->sender && !m->action && m->sender->id() == owner;
      });
      // Nothing may overtake the waiting step. The caller's block ends when the gate opens or the
      // step's patience runs out.
      if (next == q.inbox.end()) return;
    }
    std::shared_ptr<SentMessage> sm = *next;
    // The message leaves the inbox before it runs, so a nested call cannot run it a second time.
    q.inbox.erase(next);
    sm->started = true;
    // Whatever happens in the procedure, the sender hears back.
    struct Finish {
      Messenger* m;
      SentMessage* sm;
      ~Finish() { m->finish(*sm, sm->result); }
    } guard{this, sm.get()};
    if (sm->action) {
      auto action = std::move(sm->action);
      action();
      continue;
    }
    auto w = wm_.table().hold(sm->hwnd);
    // If the window has gone or belongs to another thread, the guard still answers the sender,
    // with the result as it stands.
    if (!w || w->thread != q.thread) continue;
    struct InSend {
      ThreadQueue& q;
      bool counted;
      ~InSend() {
        if (counted) --q.in_send;
      }
    } in{q, sm->sender != nullptr};
    // A counter rather than a flag, since sends can nest. The destructor takes it back even if the
    // procedure is left by an exception.
    if (in.counted) ++q.in_send;
    sm->result = call(*w, sm->message, sm->wparam, sm->lparam);
  }
}

bool Messenger::in_send() const {
  kernel::Thread* t = kernel::current_thread();
  ThreadQueue* q = t ? find_queue(t->id()) : nullptr;
  return q && q->in_send > 0;
}

bool Messenger::hwnd_matches(HWND h, HWND filter) const {
  if (!filter) return true;
  // A filter of -1 selects messages without a window; any other handle also admits the window's
  // descendants.
  if (filter == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1))) return h == nullptr;
  if (h == filter) return true;
  Window* w = wm_.table().get(h);
  return w && wm_.table().is_descendant(*w, filter);
}

bool Messenger::matches(const MSG& m, HWND filter, UINT min, UINT max) const {
  return in_range(m.message, min, max) && hwnd_matches(m.hwnd, filter);
}

std::optional<MSG> Messenger::take(ThreadQueue& q, HWND filter, UINT min, UINT max, bool remove) {
  // The order of the lists is the priority: posted messages, then input, then quit, painting and
  // timers.
  for (auto* list : {&q.posted, &q.input}) {
    for (auto it = list->begin(); it != list->end(); ++it) {
      if (!matches(*it, filter, min, max)) continue;
      MSG m = *it;
      if (remove) {
        list->erase(it);
        // The thread's key state follows the messages it removes, not the hardware, so a peek must
        // leave it unchanged.
        if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) q.keys[m.wParam & 0xFF] = true;
        if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP) q.keys[m.wParam & 0xFF] = false;
      }
      return m;
    }
  }
  // The quit flag ignores both filters, so a loop that asks for a narrow range still ends.
  if (q.quit) {
    MSG m = make_msg(nullptr, WM_QUIT, static_cast<WPARAM>(q.quit_code), 0);
    if (remove) q.quit = false;
    return m;
  }
  if (in_range(WM_PAINT, min, max)) {
    // A paint message is not stored anywhere; it is made on request for a window the painter
    // picks.
    if (HWND h = wm_.painter().next_to_paint(q, [&](HWND w) { return hwnd_matches(w, filter); }))
      return make_msg(h, WM_PAINT, 0, 0);
  }
  if (in_range(WM_TIMER, min, max) && !q.timers.empty()) {
    auto t = q.timers.due(wm_.kernel().now_ns(), [&](HWND w) { return hwnd_matches(w, filter); }, remove);
    if (t) return make_msg(t->hwnd, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc));
  }
  return std::nullopt;
}

bool Messenger::filtered_away(const MSG& m) {
  if (!m.hwnd) return false;
  for (Window* w = wm_.table().get(m.hwnd); w; w = wm_.table().get(w->parent)) {
    // The nearest window with a filter, starting from the target and going up through its parents,
    // decides alone.
    if (!w->filter) continue;
    MessageFilter filter = w->filter;  // the filter may replace itself
    return filter(m);
  }
  return false;
}

Messenger::Got Messenger::get(MSG& out, HWND filter, UINT min, UINT max, UINT remove, bool wait) {
  kernel::Thread* self = kernel::current_thread();
  if (!self) return Got::None;
  wm_.reap_finished_threads();
  kernel::Kernel& k = wm_.kernel();
  ThreadQueue& q = queue_of(*self);
  const bool removing = (remove & PM_REMOVE) != 0;
  for (;;) {
    handle_sent(q);
    if (auto m = take(q, filter, min, max, removing)) {
      // A message the filter took is already off the queue, so the search starts again. A peek
      // without removal does not run filters.
      if (removing && m->message != WM_QUIT && filtered_away(*m)) continue;
      out = *m;
      q.last = *m;
      return m->message == WM_QUIT ? Got::Quit : Got::Message;
    }
    if (!wait) {
      // A program that polls in a loop gives other threads a turn here, and whatever they sent
      // meanwhile is handled before returning.
      k.scheduler().yield(*self);
      handle_sent(q);
      return Got::None;
    }
    auto next = q.timers.next_due([&](HWND w) { return hwnd_matches(w, filter); });
    kernel::Waitable* on[] = {&q.sent_arrived, &q.posted_arrived};
    const kernel::WaitResult r = k.scheduler().block(*self, on, wake_at(q, next ? *next : -1));
    if (r == kernel::WaitResult::Terminated) {
      k.unwind_if_terminated(r);
      return Got::Ended;
    }
  }
}

bool Messenger::wait_message() {
  kernel::Thread* self = kernel::current_thread();
  if (!self) return false;
  kernel::Kernel& k = wm_.kernel();
  ThreadQueue& q = queue_of(*self);
  handle_sent(q);
  if (take(q, nullptr, 0, 0, false)) return true;
  auto next = q.timers.next_due([](HWND) { return true; });
  kernel::Waitable* on[] = {&q.sent_arrived, &q.posted_arrived};
  const kernel::WaitResult r = k.scheduler().block(*self, on, wake_at(q, next ? *next : -1));
  if (r == kernel::WaitResult::Terminated) {
    k.unwind_if_terminated(r);
    return false;
  }
  // Any wake-up counts, including a sent message or a step's deadline, so the caller must still
  // check for a message.
  return true;
}

LRESULT Messenger::dispatch(const MSG& m) {
  kernel::Thread* self = kernel::current_thread();
  if (!self) return 0;
  ThreadQueue& q = queue_of(*self);
  if (m.message == WM_TIMER && m.lParam) {
    // Only a timer this thread really has may name a procedure to call.
    auto proc = reinterpret_cast<TIMERPROC>(m.lParam);
    Window* w = m.hwnd ? wm_.table().get(m.hwnd) : nullptr;
    if (m.hwnd && (!w || w->thread != self)) return 0;
    if (!q.timers.exists(m.hwnd, m.wParam, proc)) return 0;
    auto keep = m.hwnd ? wm_.table().hold(m.hwnd) : nullptr;
    proc(m.hwnd, WM_TIMER, m.wParam, static_cast<DWORD>(wm_.kernel().now_ns() / 1'000'000));
    return 0;
  }
  if (!m.hwnd) return 0;
  auto w = wm_.table().hold(m.hwnd);
  if (!w) {
    kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // A window procedure runs only on the thread that owns the window.
  if (w->thread != self) {
    kernel::set_last_error(ERROR_WINDOW_OF_OTHER_THREAD);
    return 0;
  }
  if (m.message != WM_PAINT) return call(*w, m.message, m.wParam, m.lParam);
  // A procedure that neither paints nor invalidates anew would be asked
  // again and again; what it left alone counts as painted.
  const std::uint64_t epoch = w->update_epoch;
  const LRESULT r = call(*w, m.message, m.wParam, m.lParam);
  // The procedure may have destroyed the window, hence the lookup by handle although the object is
  // still held.
  if (wm_.table().get(m.hwnd) && w->update_epoch == epoch) wm_.painter().validate(*w, nullptr);
  return r;
}

bool Messenger::translate(const MSG& m) {
  if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
  ThreadQueue* q = own_queue();
  if (!q) return false;
  // These are the keys as of the messages taken so far. A letter typed with Shift stays a capital
  // even if Shift has been released before the program gets to it.
  const auto down = [&](UINT a, UINT b, UINT c) { return q->keys[a] || q->keys[b] || q->keys[c]; };
  const char16_t c = key_map::character(static_cast<UINT>(m.wParam), down(VK_SHIFT, VK_LSHIFT, VK_RSHIFT),
                                        down(VK_CONTROL, VK_LCONTROL, VK_RCONTROL), wm_.input().caps_lock());
  if (!c) return false;
  MSG ch = make_msg(m.hwnd, m.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, c, m.lParam);
  // The character is the next thing the loop sees.
  q->posted.push_front(ch);
  q->poke();
  return true;
}

}  // namespace kp::user
