import { seed } from './data/seed.mjs';
import { Script } from './script.mjs';

/** The data and the script in force. A test starts with a reset, so the first data is seeded only when it is used. */
export class Office {
  script = new Script();
  #settings;
  #db;

  constructor(settings) {
    this.#settings = settings;
  }

  get db() {
    return (this.#db ??= seed(this.#settings));
  }

  reset(wanted) {
    this.script.heal();
    this.script = new Script();
    this.#db = seed({ ...this.#settings, ...wanted });
  }
}
