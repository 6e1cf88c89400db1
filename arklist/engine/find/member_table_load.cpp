/*
 * Reads a member table on a jthread, passing the thread's stop token into the read and handing
 * over the outcome unless a stop was requested.
 */
#include "arklist/engine/find/member_table_load.h"

#include <utility>

#include "arklist/platform/error_path.h"

MemberTableLoad::MemberTableLoad(std::string path, MemberTableReading how, Progress progress,
                                 Done done)
    : thread_([path = std::move(path), how = std::move(how), progress = std::move(progress),
               done = std::move(done)](std::stop_token stop) mutable {
          bool failed = false;
          platform::ErrorPath errors;
          errors.ask = [&failed](const platform::RuntimeError&) -> int16_t {
              failed = true;
              return 1;  // give up the read: the user is asked on the window's thread
          };
          how.stop = stop;
          how.progress = std::move(progress);
          // Braced initializers are evaluated left to right, so `failed` is copied after the read
          // has had its chance to set it.
          MemberTableLoadOutcome outcome{ReadMemberTableOf(path, how, errors), failed};
          if (!stop.stop_requested()) done(std::move(outcome));
      }) {}

MemberTableLoad::~MemberTableLoad() {
    thread_.request_stop();
    thread_.join();
}
